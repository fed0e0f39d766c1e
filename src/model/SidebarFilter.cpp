/*
 * Builds the verdict filter and hashes a filter by its case plus the verdict if it has one, else
 * the text.
 */
#include "model/SidebarFilter.h"

#include "model/Hashing.h"

SidebarFilter SidebarFilter::safety(Safety verdict)
{
    SidebarFilter filter(Case::safety);
    filter.m_safety = verdict;
    return filter;
}

size_t qHash(const SidebarFilter &filter, size_t seed)
{
    RecordHasher hasher(seed);
    hasher.add(int(filter.filterCase()));
    if (filter.safetyValue())
        hasher.add(*filter.safetyValue());
    else
        hasher.add(filter.text());
    return hasher.value();
}
