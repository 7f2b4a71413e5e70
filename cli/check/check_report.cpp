#include "cli/check/check_report.h"

#include "cli/check/json_text.h"

namespace quellor {
namespace {

std::string_view LinkBytes(std::string_view text, const Finding& finding) {
  return text.substr(finding.link.from, finding.link.to - finding.link.from);
}

bool NeedsQuotes(std::string_view value) {
  if (!value.empty() && value.front() == '"') return true;
  for (const char c : value) {
    if (c == '\n' || c == '\r' || c == '\t') return true;
  }
  return false;
}

void AppendShown(std::string& out, std::string_view value) {
  if (NeedsQuotes(value)) {
    out += ShownValue(value);
  } else {
    out += value;
  }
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
  AppendShown(out, path);
  out += ':';
  out += std::to_string(finding.line);
  out += ':';
  out += std::to_string(finding.column);
  out += ": ";
  out += FindingKindName(finding.kind);
  out += ": ";
  AppendShown(out, LinkBytes(text, finding));
  if (!finding.fix.empty()) {
    out += " -> ";
    AppendShown(out, finding.fix);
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
  if (!finding.fix.empty()) {
    AppendJsonString(out, finding.fix);
  } else {
    out += "null";
  }
  out += "}\n";
}

}  // namespace quellor
