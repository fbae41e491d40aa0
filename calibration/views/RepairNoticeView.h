#pragma once

namespace tovalin {

class ViewMakers;

/// The notice under the arrow by which calibration and the order repair speak, as a
/// `NoticeView`: the centred text and, when the notice has one, the button that starts the
/// own-order repair.
namespace RepairNoticeView {

/// Makes the notice panel host the view.
void install(ViewMakers& makers);

} // namespace RepairNoticeView

} // namespace tovalin
