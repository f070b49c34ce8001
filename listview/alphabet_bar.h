#pragma once
// The alphabet bar: a row of letter buttons between the top bar and the column heading.
// Clicking a letter runs the list's type-ahead with it, as if it had been typed in the
// list; a press dragged off the letter before the release does nothing. The letters and
// the button size come from the display settings ("Alphabet", "Bottons").

#include <QWidget>
#include <functional>
#include <vector>

namespace tv {
class App;
}

namespace listview {

class AlphabetBar : public QWidget {
  public:
    /// `app` must outlive the bar.
    AlphabetBar(tv::App& app, QWidget* parent);

    /// Runs the list's type-ahead for the clicked letter.
    std::function<void(QChar)> typeAhead;
    /// The record list's widget: it gets the focus whenever the bar would.
    void setListWidget(QWidget* w) { listWidget_ = w; }

    /// The letter rectangles as the bar lays them out now (client coordinates).
    std::vector<QRect> letterRects() const;
    /// The letters of the bar, one per rectangle.
    const QString& letters() const;
    /// The letter shown pressed, -1 when none.
    int shownPressed() const { return shownPressed_ ? pressed_ : -1; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent*) override;

  private:
    tv::App& app_;
    QWidget* listWidget_ = nullptr;
    int pressed_ = -1;
    bool tracking_ = false;
    bool shownPressed_ = false;
};

}  // namespace listview
