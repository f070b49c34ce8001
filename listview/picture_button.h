#pragma once
// A push button drawn only with pictures: one for up, one while pressed and, for some, one
// while disabled (without it a disabled button shows its up picture greyed over). The
// pictures are drawn at their own size from the top-left corner, clipped to the button.

#include <QAbstractButton>
#include <QString>

namespace listview {

class PictureButton : public QAbstractButton {
  public:
    PictureButton(int id, const QString& up, const QString& pressed, const QString& disabled,
                  QWidget* parent);

    int id() const { return id_; }
    /// The resource name of the picture the button shows now.
    QString shownPicture() const;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    int id_;
    QString up_, pressed_, disabled_;
};

}  // namespace listview
