/*
 * Finds page operations by device type and runs the optional ones, skipping callbacks left empty.
 * Grids that suspendGrids stops are remembered until resumeGrids.
 */
#include "families/kit/family_pages.h"

#include <algorithm>

const FamilyPageOps* FamilyPages::find(int deviceType) const {
  const auto found = byType_.find(deviceType);
  return found == byType_.end() ? nullptr : &found->second;
}

std::vector<QWidget*> FamilyPages::pageSets() const {
  std::vector<QWidget*> sets;
  for (const auto& [type, ops] : byType_) {
    QWidget* set = ops.pageSet ? ops.pageSet() : nullptr;
    if (set && std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
  }
  return sets;
}

void FamilyPages::suspendGrids(int deviceType) {
  const FamilyPageOps* ops = find(deviceType);
  if (!ops || !ops->largeGrids) return;
  for (QWidget* grid : ops->largeGrids()) {
    // An already disabled grid is not recorded, so suspending twice adds no duplicate and resuming
    // leaves other code's suspension alone.
    if (!grid || grid->testAttribute(Qt::WA_ForceUpdatesDisabled)) continue;
    grid->setUpdatesEnabled(false);
    suspended_.emplace_back(grid);
  }
}

void FamilyPages::resumeGrids() {
  for (const QPointer<QWidget>& grid : suspended_)
    if (grid) grid->setUpdatesEnabled(true);
  suspended_.clear();
}

void FamilyPages::hideViews(int connection) const {
  for (const auto& [deviceType, ops] : byType_)
    if (ops.hideView) ops.hideView(connection);
}
