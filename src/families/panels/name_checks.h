#pragma once

#include <QList>
#include <QString>

#include <functional>

// One zone or output name of a configuration, with how its table row names it ("1", "12").
struct NamedEntry {
  QString row;
  QString name;
};

// What the pre-write check of the Mavrel and Norvel pages needs from the window.
struct PanelNameRules {
  std::function<int(const QString& name)> CheckNameRestriction;  // 1 when refused
  std::function<QString(const char* name, const char* english)> text;
  std::function<void(bool outputs)> selectPage;  // shows the zones' or the outputs' page
};

// The pre-write check of the Mavrel and Norvel pages. A write of one part only (writeScope not 0)
// passes. Otherwise every zone name, then every output name, is checked against the reserved
// words; the first refused one is reported ("XX" replaced by its row), its page is shown and the
// check fails.
bool NorvelConfigValidation(int32_t writeScope, const QList<NamedEntry>& zones,
                            const QList<NamedEntry>& outputs, const PanelNameRules& rules);
