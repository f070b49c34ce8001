/*
 * Gives Qt's accessibility layer an interface for each of four custom widgets, chosen by the
 * factory from the object's type. Three of them expose their parts as child items, which are
 * created when first asked for, cached by index and registered with Qt. An item stores no content,
 * only its owner and index, and asks the owner for text, rectangle and selection on each call. The
 * status pane has no items and reports its own text. The row text spoken for the record list is
 * built by a separate function.
 */
#include "listview/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QStringList>
#include <vector>

#include "listview/alphabet_bar.h"
#include "listview/column_heading.h"
#include "listview/record_list.h"
#include "listview/record_list_widget.h"
#include "listview/row_text.h"
#include "listview/status_strip.h"

namespace listview {

namespace {

// A widget whose parts are items of one kind: the items are made on demand, addressed by
// their index, and read everything live from the widget.
class ItemsAccessible : public QAccessibleWidget {
  public:
    ItemsAccessible(QWidget* w, QAccessible::Role role, QAccessible::Role itemRole,
                    const QString& name)
        : QAccessibleWidget(w, role, name), itemRole_(itemRole) {}
    // The items hold a plain pointer to this object, so they must not outlive it. They are deleted
    // through Qt's registry, which owns them; null entries are indexes that were never asked for.
    ~ItemsAccessible() override {
        for (QAccessibleInterface* item : items_)
            if (item)
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(item));
    }

    virtual int itemCount() const = 0;
    virtual QString itemText(int i) const = 0;
    virtual QRect itemRect(int i) const = 0;  // widget coordinates
    // The default of -1 matches no item, since item indexes start at 0.
    virtual int selectedItem() const { return -1; }
    QAccessible::Role itemRole() const { return itemRole_; }
    QWidget* owner() const { return widget(); }

    int childCount() const override { return itemCount(); }
    QAccessibleInterface* child(int index) const override;
    // Searches only the items made so far. A cached item whose index is now past the count gives
    // -1, because it is no longer a child.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == child)
                return static_cast<int>(i) < itemCount() ? static_cast<int>(i) : -1;
        return -1;
    }
    // Qt passes screen coordinates while itemRect() works in widget coordinates, so the point is
    // converted first. The first item that contains it wins.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint p = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < itemCount(); ++i)
            if (itemRect(i).contains(p))
                return child(i);
        return nullptr;
    }

  private:
    QAccessible::Role itemRole_;
    // Mutable because child() is const but fills the cache. The vector only grows, so an item
    // keeps its index for the owner's lifetime.
    mutable std::vector<QAccessibleInterface*> items_;  // owned by Qt's registry
};

class ItemAccessible : public QAccessibleInterface {
  public:
    ItemAccessible(ItemsAccessible* owner, int index) : owner_(owner), index_(index) {}

    // The owner is checked first because counting reads its widget. If a list shrinks from 5 rows
    // to 3, the cached item 4 becomes invalid, and it is valid again, with whatever row is then at
    // index 4, once the list grows back.
    bool isValid() const override { return owner_->isValid() && index_ < owner_->itemCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return owner_->window(); }
    QAccessibleInterface* parent() const override { return owner_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Only the name is offered. The validity check also keeps an index past the end away from
    // itemText(), which the record list does not check itself.
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && isValid() ? owner_->itemText(index_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect r = owner_->itemRect(index_);
        return QRect(owner_->owner()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return owner_->itemRole(); }
    // Selection and focus are reported for list items only; captions and letters keep the default
    // state. With row 2 selected, item 2 is selected, and also focused while the list widget has
    // the keyboard focus.
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        if (owner_->itemRole() == QAccessible::ListItem) {
            s.selectable = true;
            s.focusable = true;
            const bool selected = owner_->selectedItem() == index_;
            s.selected = selected;
            s.focused = selected && owner_->owner()->hasFocus();
        }
        return s;
    }

  private:
    ItemsAccessible* owner_;
    int index_;
};

QAccessibleInterface* ItemsAccessible::child(int index) const {
    if (index < 0 || index >= itemCount())
        return nullptr;
    // Asking for item 4 with an empty cache makes five slots, the first four null. The reference
    // below is taken after the resize, which may move the storage.
    if (static_cast<std::size_t>(index) >= items_.size())
        items_.resize(static_cast<std::size_t>(index) + 1, nullptr);
    QAccessibleInterface*& item = items_[static_cast<std::size_t>(index)];
    if (!item) {
        item = new ItemAccessible(const_cast<ItemsAccessible*>(this), index);
        // An item has no QObject through which Qt could find it, so it is registered by hand; from
        // then on the registry owns it.
        QAccessible::registerAccessibleInterface(item);
    }
    return item;
}

class RecordListAccessible : public ItemsAccessible {
  public:
    explicit RecordListAccessible(RecordListWidget* w)
        : ItemsAccessible(w, QAccessible::List, QAccessible::ListItem, QStringLiteral("Contacts")),
          list_(w) {}
    int itemCount() const override { return static_cast<int>(list_->list().rows().size()); }
    QString itemText(int i) const override {
        return SpokenRowText(list_->list().rows()[static_cast<std::size_t>(i)].text);
    }
    QRect itemRect(int i) const override { return list_->rowRect(i); }
    int selectedItem() const override { return list_->list().selectedRow(); }

  private:
    RecordListWidget* list_;
};

class HeadingAccessible : public ItemsAccessible {
  public:
    explicit HeadingAccessible(ColumnHeading* w)
        : ItemsAccessible(w, QAccessible::Grouping, QAccessible::ColumnHeader,
                          QStringLiteral("Column heading")),
          heading_(w) {}
    int itemCount() const override { return static_cast<int>(heading_->captions().size()); }
    QString itemText(int i) const override { return heading_->captions()[i]; }
    QRect itemRect(int i) const override { return heading_->captionRect(i); }

  private:
    ColumnHeading* heading_;
};

class AlphabetAccessible : public ItemsAccessible {
  public:
    explicit AlphabetAccessible(AlphabetBar* w)
        : ItemsAccessible(w, QAccessible::Grouping, QAccessible::Button,
                          QStringLiteral("Alphabet buttons")),
          bar_(w) {}
    // The count follows the rectangles, not the letters, so itemRect() stays in range; mid() gives
    // an empty string where no letter exists.
    int itemCount() const override { return static_cast<int>(bar_->letterRects().size()); }
    QString itemText(int i) const override { return bar_->letters().mid(i, 1); }
    QRect itemRect(int i) const override {
        return bar_->letterRects()[static_cast<std::size_t>(i)];
    }

  private:
    AlphabetBar* bar_;
};

// Only the name is taken live from the pane; other kinds of text come from Qt's widget interface.
class StatusPaneAccessible : public QAccessibleWidget {
  public:
    explicit StatusPaneAccessible(StatusPane* pane)
        : QAccessibleWidget(pane, QAccessible::StaticText), pane_(pane) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return pane_->text();
        return QAccessibleWidget::text(t);
    }

  private:
    StatusPane* pane_;
};

// The class name Qt passes is ignored in favour of dynamic_cast: AlphabetBar, for one, has no
// Q_OBJECT and would arrive under its base's name. Null leaves the object to Qt's other factories.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* w = dynamic_cast<RecordListWidget*>(object))
        return new RecordListAccessible(w);
    if (auto* w = dynamic_cast<ColumnHeading*>(object))
        return new HeadingAccessible(w);
    if (auto* w = dynamic_cast<AlphabetBar*>(object))
        return new AlphabetAccessible(w);
    if (auto* w = dynamic_cast<StatusPane*>(object))
        return new StatusPaneAccessible(w);
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    // The initialiser of a static local runs once, even if several threads arrive together.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

QString SpokenRowText(const QString& row) {
    const bool note = row.startsWith(kMemoMark);
    // The first two characters are dropped with or without the note mark, and the rest is cut at
    // tabs. "Smith", "Anna", an empty column and "17" lose the last part as the record number and
    // are spoken as "Smith, Anna", or "Smith, Anna, note" with the mark. A row without tabs has a
    // single part, which is dropped as the number.
    QStringList parts = row.mid(2).split(QLatin1Char('\t'));
    if (!parts.isEmpty())
        parts.removeLast();  // the record number
    QStringList spoken;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty())
            spoken << p.trimmed();
    if (note)
        spoken << QStringLiteral("note");
    return spoken.join(QStringLiteral(", "));
}

}  // namespace listview
