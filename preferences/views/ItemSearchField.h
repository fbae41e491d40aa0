#pragma once

#include "preferences/SearchFieldFocusBlocker.h"

#include <QFrame>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;

namespace tovalin {

class Environment;

/// The Menu Bar Items page's search field: a magnifying glass, the text field and, while there
/// is any text, a button that clears it; 175 pt wide at most, and willing to shrink to nothing.
/// Every keystroke reaches the page at once. It does not take the keyboard focus by itself when
/// its window opens or becomes key (`SearchFieldFocusBlocker`).
class ItemSearchField final : public QFrame {
public:
    ItemSearchField(Environment& env, std::function<void(const QString&)> edited, QWidget* parent = nullptr);
    ~ItemSearchField() override;

    /// Shows the page's text (without telling the page) and the placeholder.
    void display(const QString& text, const QString& placeholder);

    QLineEdit& field() const { return *m_field; }
    /// Null while the field is empty.
    QToolButton* clearButton() const;
    const SearchFieldFocusBlocker* focusBlocker() const { return m_blocker.get(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    class FocusBox;

    QLabel* m_glass;
    QLineEdit* m_field;
    QToolButton* m_clear;
    FocusBox* m_focusBox;
    std::unique_ptr<SearchFieldFocusBlocker> m_blocker;
};

} // namespace tovalin
