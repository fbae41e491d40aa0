#include "statusbar/StatusBarController.h"

#include "calibration/CalibrationHost.h"
#include "calibration/CollapseCalibration.h"

namespace tovalin {

/// The bar as its calibration sees it.
class StatusBarController::CalibrationHosting final : public CalibrationHost {
public:
    explicit CalibrationHosting(StatusBarController& bar)
        : m_bar(bar)
    {
    }

    std::optional<platform::Rect> foldSeparatorButtonRect() const override
    {
        return rectOf(m_bar.m_separatorStatusItem.get());
    }
    std::optional<platform::Rect> dividerButtonRect() const override
    {
        return rectOf(m_bar.m_alwaysHiddenSeparatorStatusItem.get());
    }
    std::optional<platform::Rect> arrowButtonRect() const override { return m_bar.arrowButtonScreenRect(); }
    std::optional<platform::Rect> arrowScreenFrame() const override
    {
        if (auto screen = m_bar.screenForStatusItem())
            return screen->frame;
        return std::nullopt;
    }
    double foldSeparatorLength() const override
    {
        return m_bar.m_separatorStatusItem ? m_bar.m_separatorStatusItem->length() : 0;
    }
    bool isCollapsed() const override { return m_bar.currentPresentation() == MenuBarPresentation::collapsed; }
    std::optional<bool> readOwnItemOrder() const override { return m_bar.readAlwaysVisibleAnchor(); }
    void applyVisibility() override { m_bar.applyVisibilityNow(); }
    void startupCollapseFramesReady() override { m_bar.startupCollapseFramesReady(); }
    void publishAlwaysVisibleAnchorReady(bool ready) override { m_bar.m_alwaysVisibleAnchorReady.set(ready); }
    void setMenusReleaseBundle(std::optional<std::string> bundleID) override
    {
        m_bar.m_menusReleaseBundle = std::move(bundleID);
    }

private:
    std::optional<platform::Rect> rectOf(const platform::StatusItem* item) const
    {
        return item ? m_bar.buttonScreenRect(*item) : std::nullopt;
    }

    StatusBarController& m_bar;
};

std::unique_ptr<CollapseCalibration> StatusBarController::makeCalibration()
{
    m_calibrationHost = std::make_unique<CalibrationHosting>(*this);
    return std::make_unique<CollapseCalibration>(m_env, *m_calibrationHost);
}

} // namespace tovalin
