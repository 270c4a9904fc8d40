// Keeps what items report as they scan: every finding's shown text, in order, and the
// last label.
#pragma once

#include <string>
#include <vector>

#include "engine/cleaner_base.h"

struct FoundCollector : IScanEvents {
  void OnFound(const ICleanerBase&, const Finding& finding, size_t) override { found.push_back(finding.Shown()); }
  void OnScanning(const ICleanerBase&, const std::wstring&) override {}
  void OnItemText(const ICleanerBase&, const std::wstring& text) override { label = text; }
  void OnStatus(const std::wstring&) override {}

  std::vector<std::wstring> found;
  std::wstring label;
};
