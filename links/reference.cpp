#include "links/reference.h"

namespace quellor {

const char* ReferenceFormName(ReferenceForm form) {
  switch (form) {
    case ReferenceForm::kAttribute:
      return "attribute";
    case ReferenceForm::kSrcset:
      return "srcset";
    case ReferenceForm::kParam:
      return "param";
    case ReferenceForm::kMetaRefresh:
      return "meta-refresh";
    case ReferenceForm::kAppletCode:
      return "applet-code";
    case ReferenceForm::kCssUrl:
      return "css-url";
    case ReferenceForm::kCssImport:
      return "css-import";
    case ReferenceForm::kInclude:
      return "include";
    case ReferenceForm::kScriptString:
      return "script-string";
  }
  return "attribute";
}

Encoding Encoding::With(Layer layer) const {
  Encoding deeper = *this;
  // The scanner stops nesting long before; a layer too many is dropped rather
  // than overflowing (its escapes then stay undecoded).
  if (deeper.count_ < kMaxLayers) deeper.layers_[deeper.count_++] = layer;
  return deeper;
}

std::string Encoding::Name() const {
  if (count_ == 0) return "plain";
  std::string name;
  for (std::size_t i = 0; i < count_; ++i) {
    if (i != 0) name += '+';
    switch (layers_[i]) {
      case Layer::kHtml:
        name += "html";
        break;
      case Layer::kCss:
        name += "css";
        break;
      case Layer::kScript:
        name += "script";
        break;
    }
  }
  return name;
}

}  // namespace quellor
