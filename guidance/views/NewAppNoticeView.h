#pragma once

namespace tovalin {

class ViewMakers;

/// The new-application notice as a `NoticeView`: the message, left-aligned, over Arrange and
/// Ignore, which call the launch centre.
namespace NewAppNoticeView {

/// Makes the notice panel host the view.
void install(ViewMakers& makers);

} // namespace NewAppNoticeView

} // namespace tovalin
