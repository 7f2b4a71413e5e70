#include "cli/check_report.h"

#include "cli/json_text.h"

namespace quellor {
namespace {

std::string_view LinkBytes(std::string_view text, const Finding& finding) {
  return text.substr(finding.link.from, finding.link.to - finding.link.from);
}

bool NeedsQuotes(std::string_view value) {
  return value.find_first_of("\n\r\t") != std::string_view::npos ||
         (!value.empty() && value.front() == '"');
}

}  // namespace

std::string ShownValue(std::string_view value) {
  if (!NeedsQuotes(value)) return std::string(value);
  std::string quoted = "\"";
  for (const char c : value) {
    switch (c) {
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      default:
        quoted += c;
    }
  }
  return quoted + '"';
}

void AppendFindingText(std::string& out, const std::string& path, std::string_view text,
                       const Finding& finding) {
  out += ShownValue(path);
  out += ':' + std::to_string(finding.line) + ':' + std::to_string(finding.column) + ": ";
  out += FindingKindName(finding.kind);
  out += ": ";
  out += ShownValue(LinkBytes(text, finding));
  if (finding.kind == FindingKind::kCase) {
    out += " -> ";
    out += ShownValue(finding.fix);
  }
  out += '\n';
}

void AppendFindingJson(std::string& out, const std::string& path, std::string_view text,
                       const Finding& finding) {
  out += "{\"file\":";
  AppendJsonString(out, path);
  out += ",\"line\":" + std::to_string(finding.line);
  out += ",\"column\":" + std::to_string(finding.column);
  out += ",\"kind\":\"";
  out += FindingKindName(finding.kind);
  out += "\",\"in\":\"";
  out += ReferenceFormName(finding.form);
  out += "\",\"link\":";
  AppendJsonString(out, LinkBytes(text, finding));
  out += ",\"fix\":";
  if (finding.kind == FindingKind::kCase) {
    AppendJsonString(out, finding.fix);
  } else {
    out += "null";
  }
  out += "}\n";
}

}  // namespace quellor
