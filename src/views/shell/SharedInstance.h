#pragma once
#include <memory>

// The one instance of a shell service, made on first use; tests drop it so
// the next use starts afresh.
template <typename T>
std::unique_ptr<T> &sharedInstanceSlot()
{
    static std::unique_ptr<T> slot;
    return slot;
}

template <typename T, typename Make>
T &sharedInstance(Make make)
{
    std::unique_ptr<T> &slot = sharedInstanceSlot<T>();
    if (!slot)
        slot.reset(make());
    return *slot;
}
