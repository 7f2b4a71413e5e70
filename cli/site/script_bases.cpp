#include "cli/site/script_bases.h"

#include <algorithm>

#include "links/link_resolver.h"

namespace quellor {

void ScriptBases::Record(const std::optional<Names>& documentBase,
                         const std::vector<Names>& includedScripts) {
  if (!documentBase) return;
  for (const Names& script : includedScripts) {
    std::vector<Names>& bases = bases_[JoinNames(script)];
    if (std::find(bases.begin(), bases.end(), *documentBase) == bases.end()) {
      bases.push_back(*documentBase);
    }
  }
}

const std::vector<ScriptBases::Names>& ScriptBases::Of(const Names& scriptPath) const {
  static const std::vector<Names> kNone;
  const auto found = bases_.find(JoinNames(scriptPath));
  return found == bases_.end() ? kNone : found->second;
}

}  // namespace quellor
