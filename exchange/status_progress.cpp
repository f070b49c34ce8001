/*
 * Stores each count and passes it to the status panel through the App's text and hooks.
 */
#include "exchange/status_progress.h"

#include "core/app.h"

namespace tv::exchange {

StatusProgress::StatusProgress(QString format) : format_(std::move(format)) {}

void StatusProgress::update(long long count) {
    count_ = count;
    // The first paint starts the timer, so elapsed() is not asked before then.
    if (!painted_ || sincePaint_.elapsed() >= 100)
        paint();
}

void StatusProgress::finish() {
    paint();
}

void StatusProgress::paint() {
    App& app = App::current();
    app.statusText = format_.arg(count_);
    if (ContactHooks* h = app.contactHooks)
        h->statusChanged();
    painted_ = true;
    sincePaint_.start();
}

}  // namespace tv::exchange
