// What the cliff search reads of calibration's state and the changes it settles there: the
// search owns its interval, calibration the memory and the recovery session.
#include "calibration/CollapseCalibration.h"

#include "app/Environment.h"
#include "calibration/CalibrationMemoryStore.h"

namespace tovalin {

namespace Policy = MenuBarVisibilityPolicy;

// Memory holds a single cliff record, so one measured under another configuration counts as none.
std::optional<double> CollapseCalibration::cliffLengthOn(std::string_view configKey) const
{
    const auto& record = m_state.memory.cliffCache();
    if (record && record->screenKey == configKey)
        return record->length;
    return std::nullopt;
}

// Both keys must match: the same configuration with a different collapse key does not count as
// measured.
bool CollapseCalibration::ejectionCliffMeasuredOn(std::string_view configKey, std::string_view collapseKey) const
{
    const auto& cliff = m_state.memory.ejectionCliff();
    return cliff && cliff->configKey == configKey && cliff->collapseKey == collapseKey;
}

// Gathers state for a collapsed apply without changing it. The probe length counts as pending
// during the apply made by reapplyAtLength, which clears it right after.
Policy::CollapsedApplyFacts CollapseCalibration::collapsedApplyFacts(std::string_view screen) const
{
    Policy::CollapsedApplyFacts facts;
    facts.cliffRecordExists = hasCliffRecord();
    facts.knownGoodMinExists = m_state.memory.lengths().knownGoodMin(screen).has_value();
    facts.probeLengthPending = m_state.collapseProbeLength.has_value();
    facts.recoveryPhase = m_state.recovery.collapseRecoveryPhase;
    return facts;
}

// Returns copies, so the search keeps its trigger even after endRecoverySearch has changed the
// session.
CollapseCalibration::RecoverySearch CollapseCalibration::recoverySearch() const
{
    const auto& recovery = m_state.recovery;
    return RecoverySearch{recovery.collapseRecoverySearch, recovery.collapseRecoveryTrigger};
}

void CollapseCalibration::endRecoverySearch()
{
    m_state.recovery.endSearch();
}

// Written to the defaults at once, unlike the ejection cliff, which the methods below change in
// memory only.
void CollapseCalibration::recordScreenCliff(const CliffRecord& record)
{
    m_state.memory.recordScreenCliff(record);
    CalibrationMemoryStore::persistCliffCache(m_state.memory, m_env.defaults());
}

void CollapseCalibration::recordEjectionCliff(const CalibrationMemory::EjectionCliff& cliff)
{
    m_state.memory.recordEjectionCliff(cliff);
}

void CollapseCalibration::forgetEjectionCliff()
{
    m_state.memory.forgetEjectionCliff();
}

// The length and the change to the menu limit are settled in one call and then persisted, so the
// saved state has both.
void CollapseCalibration::settleApplicationLength(
    const std::string& appKey, double length, Policy::SearchSettlement::MenuLimitChange menuLimit)
{
    m_state.memory.settleApplicationLength(appKey, length, menuLimit);
    CalibrationMemoryStore::persistPerAppLengths(m_state.memory, m_env.defaults());
}

void CollapseCalibration::runRebaselineParkedForSearch()
{
    if (!m_state.collapseRebaselineAfterProbe)
        return;
    // Cleared before the call: if the rebaseline has to be parked again, clearing afterwards would
    // lose that request.
    m_state.collapseRebaselineAfterProbe = false;
    rebaselineCollapseAfterQuiet(m_state.collapseRebaselineGeneration);
}

} // namespace tovalin
