#include "scan/BackgroundWrites.h"

#include <QThreadPool>

namespace BackgroundWrites {

namespace {
QThreadPool &pool()
{
    static QThreadPool *writers = [] {
        auto *p = new QThreadPool; // lives until exit, like the writes it runs
        p->setMaxThreadCount(1);   // one writer: writes land in posting order
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *writers;
}
} // namespace

void post(std::function<void()> write) { pool().start(std::move(write)); }

void waitForDone() { pool().waitForDone(); }

} // namespace BackgroundWrites
