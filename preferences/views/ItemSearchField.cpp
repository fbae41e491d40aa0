/*
 * Shows a one-line search box: a symbol, a text field and a clear button in a rounded frame. Edits
 * and clears go out through the `edited` callback, and the owner hands the text to show back
 * through display(), which also decides whether the clear button shows. A child box without size
 * finds the window the field is in and passes it to the focus blocker, which can call back to take
 * the focus off a text input there.
 */
#include "preferences/views/ItemSearchField.h"

#include "app/Environment.h"
#include "platform/WindowSystem.h"
#include "platform/qt/SymbolWidgets.h"
#include "platform/qt/WidgetView.h"
#include "preferences/views/PreferenceSymbols.h"
#include "preferences/views/PreferenceText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QToolButton>

namespace tovalin {

namespace {

// Both the preferred and the greatest width; minimumSizeHint() lets a narrow row squeeze the field
// below it.
constexpr int kIdealWidth = 175;

// A null widget gives false, since qobject_cast passes null through, so a window with nothing
// focused needs no check of its own.
bool isTextInput(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget);
}

} // namespace

/// Sits behind the field with no size; tells the blocker when it lands in a window.
class ItemSearchField::FocusBox final : public QWidget {
public:
    FocusBox(Environment& env, QWidget* parent)
        : QWidget(parent)
        , m_env(env)
    {
        setFixedSize(0, 0);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Not owned. Set once both objects exist, and nulled by the field's destructor before the
    // blocker goes.
    SearchFieldFocusBlocker* blocker = nullptr;

    /// The window this box is in, found among the program's windows by its content.
    platform::Window* hostWindow() const
    {
        for (const auto& window : m_env.windowSystem().windows()) {
            QWidget* content = qt::WidgetView::widgetOf(window->contentView().get());
            if (content && (content == this || content->isAncestorOf(this)))
                return window.get();
        }
        return nullptr;
    }

    void clearTextFocus()
    {
        if (!hostWindow())
            return;
        // Any text input focused in this window loses the focus, not just the search field; a
        // focused button keeps it.
        QWidget* focused = window()->focusWidget();
        if (isTextInput(focused))
            focused->clearFocus();
    }

protected:
    bool event(QEvent* event) override
    {
        // Show comes each time the field reappears, and attach() is called again each time a host
        // window is found.
        if (event->type() == QEvent::Show && blocker) {
            if (auto* window = hostWindow())
                blocker->attach(*window);
        }
        return QWidget::event(event);
    }

private:
    Environment& m_env;
};

ItemSearchField::ItemSearchField(Environment& env, std::function<void(const QString&)> edited, QWidget* parent)
    : QFrame(parent)
    , m_glass(new QLabel(this))
    , m_field(new QLineEdit(this))
    , m_clear(new QToolButton(this))
    , m_focusBox(new FocusBox(env, this))
{
    setObjectName(QStringLiteral("ItemSearchField"));
    using namespace PreferenceText;
    setStyleSheet(
        QStringLiteral("QFrame#ItemSearchField { background: %1; border: 0.8px solid %2; "
                       "border-radius: 6px; }")
            .arg(systemColor("controlBackgroundColor").name(), systemColor("separatorColor").name(QColor::HexArgb)));
    showSymbol(*m_glass, PreferenceSymbols::searchGlass, secondaryColor(), 11, QFont::Normal);
    m_glass->setFixedWidth(14);
    m_field->setFrame(false);
    m_field->setFont(textFont(font(), Style::callout));
    m_field->setMinimumWidth(0);
    // The text takes what the padding leaves of the height the row gives the field.
    m_field->setMinimumHeight(0);
    m_field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    m_clear->setAutoRaise(true);
    // A symbol set in the 12-pt system font stands about 14 px tall.
    qt::SymbolWidgets::show(*m_clear, PreferenceSymbols::clearSearch, 14, secondaryColor());
    m_clear->setStyleSheet(
        QStringLiteral("QToolButton { border: none; color: %1; font-size: 12px; }").arg(secondaryColor().name()));
    m_clear->hide();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(7, 4, 7, 4);
    row->setSpacing(5);
    row->addWidget(m_glass);
    row->addWidget(m_field, 1);
    row->addWidget(m_clear);
    setMaximumWidth(kIdealWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // The blocker may call back after the box is gone; the guarded pointer turns that into
    // nothing.
    m_blocker = std::make_unique<SearchFieldFocusBlocker>(env.mainQueue(), [box = QPointer<FocusBox>(m_focusBox)] {
        if (box)
            box->clearTextFocus();
    });
    m_focusBox->blocker = m_blocker.get();
    m_focusBox->lower();

    // textEdited comes from the user's edits and not from setText(), so display() cannot set off
    // another round of edits.
    connect(m_field, &QLineEdit::textEdited, this, [edited](const QString& text) { edited(text); });
    // The field itself is not emptied here: that happens when the owner answers with display() and
    // an empty text.
    connect(m_clear, &QToolButton::clicked, this, [edited] { edited(QString()); });
}

ItemSearchField::~ItemSearchField()
{
    // The blocker, a member, is destroyed before the child widgets, which the base class deletes
    // later; the box must not hold a dangling pointer meanwhile.
    m_focusBox->blocker = nullptr;
}

void ItemSearchField::display(const QString& text, const QString& placeholder)
{
    // Setting an equal text would still move the cursor to the end and drop the undo history,
    // which would disturb typing in the middle of a word.
    if (m_field->text() != text)
        m_field->setText(text);
    if (m_field->placeholderText() != placeholder) {
        m_field->setPlaceholderText(placeholder);
        m_field->setAccessibleName(placeholder);
        m_glass->setAccessibleName(placeholder);
    }
    m_clear->setAccessibleName(PreferenceText::localized("search_clear"));
    // Any text, spaces too, can be cleared.
    m_clear->setVisible(!text.isEmpty());
}

QToolButton* ItemSearchField::clearButton() const
{
    return m_clear->isVisibleTo(this) ? m_clear : nullptr;
}

QSize ItemSearchField::sizeHint() const
{
    return {kIdealWidth, QFrame::sizeHint().height()};
}

QSize ItemSearchField::minimumSizeHint() const
{
    return {0, QFrame::sizeHint().height()};
}

} // namespace tovalin
