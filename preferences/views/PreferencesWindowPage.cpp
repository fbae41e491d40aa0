/*
 * Builds a plain page in a fixed light colour, no smaller than the preferences window's minimum
 * size, and registers a maker for it as that window's content.
 */
#include "preferences/views/PreferencesWindowPage.h"

#include "app/ViewMakers.h"
#include "platform/qt/WidgetView.h"
#include "preferences/PreferencesWindow.h"

namespace tovalin {

PreferencesWindowPage::PreferencesWindowPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PreferencesWindowPage"));
    // Needed for the palette colour to show, since a plain child QWidget does not paint its own
    // background.
    setAutoFillBackground(true);
    setPalette(QPalette(QColor(0xEC, 0xEC, 0xEC)));
    setMinimumSize(static_cast<int>(PreferencesWindow::minimumSize.width),
        static_cast<int>(PreferencesWindow::minimumSize.height));
}

void PreferencesWindowPage::install(ViewMakers& makers)
{
    makers.installContent<PreferencesWindow::Content>([] { return qt::makeWidgetView<PreferencesWindowPage>(); });
}

} // namespace tovalin
