#pragma once

#include "platform/Signal.h"

#include <QWidget>

#include <memory>
#include <string_view>
#include <vector>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tovalin {

namespace qt {
class BusyIndicator;
}

class DirectUpdateUserDriver;
class Environment;
class ViewMakers;

/// The update window's content: what the update framework is doing, the download or install
/// button, progress, the release-notes link, cancel or close, and the running version. It keeps
/// no state of its own and redraws on every change of the driver and of the language.
///
/// Every control carries its text as its accessible name.
class UpdateWindowView final : public QWidget {
public:
    /// The system symbol before the heading.
    static constexpr std::string_view headingSymbol = "arrow.triangle.2.circlepath";

    UpdateWindowView(Environment& env, DirectUpdateUserDriver& driver, QWidget* parent = nullptr);
    ~UpdateWindowView() override;

    /// Makes the update window host this view.
    static void install(ViewMakers& makers);

private:
    void refresh();
    /// Puts the link beside the buttons where the row holds them all at their full widths, else
    /// on a line of its own above them.
    void arrangeButtonRow();
    void openReleaseNotes();

    Environment& m_env;
    DirectUpdateUserDriver& m_driver;
    QLabel* m_headingSymbol;
    QLabel* m_heading;
    QLabel* m_message;
    QProgressBar* m_progress;
    qt::BusyIndicator* m_busy;
    QPushButton* m_notes;
    QPushButton* m_action;
    QPushButton* m_dismiss;
    QLabel* m_version;
    QHBoxLayout* m_buttonRow;
    QHBoxLayout* m_linkLine;
    std::vector<platform::Subscription> m_subscriptions;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tovalin
