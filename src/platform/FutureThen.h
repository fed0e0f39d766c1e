#pragma once
// Continuing a future on an object's thread, for as long as the object lives.
//
// `QFuture::then(context, f)` of the Qt we build against asserts on the
// worker thread when `context` is destroyed before the future finishes, and
// with assertions kept on that ends the process: a view closed while its
// preview loads would take the application with it. `thenOn` posts the
// continuation through a watcher owned by `context`, so a continuation whose
// object is gone simply never runs and the returned future is cancelled.
//
// The continuation gets the parent's result (nothing for a void future) and
// always runs later from the event loop, never inside the call. A cancelled
// parent cancels the returned future without calling it; an exception of the
// parent or of the continuation is carried by the returned future.
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>

#include <exception>
#include <memory>
#include <type_traits>

namespace FutureThen {

template <typename T, typename F>
struct ResultOf {
    using type = std::invoke_result_t<F, T>;
};
template <typename F>
struct ResultOf<void, F> {
    using type = std::invoke_result_t<F>;
};

} // namespace FutureThen

template <typename T, typename F>
auto thenOn(const QFuture<T> &future, QObject *context, F &&continuation)
    -> QFuture<typename FutureThen::ResultOf<T, std::decay_t<F>>::type>
{
    using R = typename FutureThen::ResultOf<T, std::decay_t<F>>::type;
    auto promise = std::make_shared<QPromise<R>>();
    promise->start();
    QFuture<R> result = promise->future();
    // Owned by the context: destroyed with it, together with the
    // continuation and the promise, which then cancels the returned future.
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, promise, run = std::forward<F>(continuation)]() mutable {
                         watcher->deleteLater();
                         QFuture<T> parent = watcher->future();
                         if (parent.isCanceled()) {
                             try {
                                 parent.waitForFinished(); // rethrows the parent's exception, if any
                                 promise->future().cancel();
                             } catch (...) {
                                 promise->setException(std::current_exception());
                             }
                             promise->finish();
                             return;
                         }
                         try {
                             if constexpr (std::is_void_v<T>) {
                                 if constexpr (std::is_void_v<R>)
                                     run();
                                 else
                                     promise->addResult(run());
                             } else {
                                 if constexpr (std::is_void_v<R>)
                                     run(parent.result());
                                 else
                                     promise->addResult(run(parent.result()));
                             }
                         } catch (...) {
                             promise->setException(std::current_exception());
                         }
                         promise->finish();
                     });
    watcher->setFuture(future);
    return result;
}
