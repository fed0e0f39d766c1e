#pragma once
#include <atomic>
#include <exception>
#include <memory>

// Thrown by long work that observed its cancel token; every phase lets it
// through and the scan reports it as "Stopped", never as an error.
class CancelledError : public std::exception {
public:
    const char *what() const noexcept override { return "cancelled"; }
};

// A shared flag that long loops check. Copies share one flag.
class CancelToken {
public:
    CancelToken() : m_flag(std::make_shared<std::atomic<bool>>(false)) {}
    void cancel() const { m_flag->store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return m_flag->load(std::memory_order_relaxed); }
    void throwIfCancelled() const
    {
        if (isCancelled())
            throw CancelledError();
    }
    // A fresh token for callers that never cancel. Each call makes its own
    // flag, so cancelling one caller's default can never reach another.
    static CancelToken never() { return CancelToken(); }

private:
    std::shared_ptr<std::atomic<bool>> m_flag;
};
