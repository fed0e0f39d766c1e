/*
 * Hashes the same fields that equality compares, so equal items hash alike.
 */
#include "model/PathSize.h"

#include "model/Hashing.h"

size_t qHash(const PathSize &item, size_t seed) { return hashFields(seed, item.path, item.size, item.isDirectory); }
