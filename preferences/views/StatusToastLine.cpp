/*
 * Follows the shared toast presenter and shows its toast as one centred line, but only when the
 * toast's place is the preferences window. Each change leads to one of three outcomes: hide, start
 * fading, or show new text.
 */
#include "preferences/views/StatusToastLine.h"

#include "guidance/StatusToastPresenter.h"
#include "guidance/views/ToastEffects.h"
#include "preferences/views/PreferenceText.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tovalin {

using Toast = StatusToastPresenter::Toast;

StatusToastLine::StatusToastLine(QWidget* parent)
    : QWidget(parent)
    , m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("StatusToastLine"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#StatusToastLine { background-color: rgba(0, 0, 0, 0.05); border-top: 1px solid "
                                 "rgba(0, 0, 0, 0.1); }"));
    // Plain text keeps a toast that contains markup characters from being rendered as rich text.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setFont(PreferenceText::textFont(font(), PreferenceText::Style::callout, QFont::Medium));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 7, 16, 8);
    row->addWidget(m_message);
    hide();

    auto& presenter = StatusToastPresenter::shared();
    m_following = presenter.onToastChange([this](const std::optional<Toast>& toast) {
        // Covers both no toast and a toast meant for another place. The effect is undone before
        // hiding, so no half-faded state is left behind.
        if (!toast || toast->place != StatusToastPresenter::Place::preferencesWindow) {
            ToastEffects::restore(*this);
            hide();
            return;
        }
        // A fade leaves the text as it is and returns early, so the message is not announced a
        // second time.
        if (toast->fadeSeconds) {
            ToastEffects::fadeOut(*this, *toast->fadeSeconds);
            return;
        }
        // A new toast can arrive while the last one is fading, so full strength is restored first.
        ToastEffects::restore(*this);
        PreferenceText::display(*m_message, PreferenceText::fromUtf8(toast->text));
        show();
        ToastEffects::announce(*m_message);
    });
}

} // namespace tovalin
