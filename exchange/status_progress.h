#pragma once
// The status panel's progress text during an import or export: set for every record, but
// painted at most every 100 ms, and always painted with its final value at the end.

#include <QElapsedTimer>
#include <QString>

namespace tv::exchange {

class StatusProgress {
  public:
    /// `format` holds one %1 for the count ("Importing record No.:  %1").
    explicit StatusProgress(QString format);
    /// Sets the status text for `count`; repaints the panel when 100 ms have passed since
    /// the last repaint (or none happened yet).
    void update(long long count);
    /// Sets and repaints the text for the last count given (0 when none was).
    void finish();

  private:
    void paint();
    QString format_;
    long long count_ = 0;
    bool painted_ = false;
    QElapsedTimer sincePaint_;
};

}  // namespace tv::exchange
