// What a run tells whoever shows it, one function per event. The workflow receives these
// from the items it runs and passes them on to its view.
#pragma once

#include <cstddef>
#include <string>

#include "engine/finding.h"

class ICleanerBase;

class IScanEvents {
 public:
  virtual ~IScanEvents() = default;
  // A finding was listed; index is its place in item.findings (where it is kept).
  virtual void OnFound(const ICleanerBase& item, const Finding& finding, size_t index) = 0;
  // Where the item's scan is now: a path or a registry location, every so often.
  virtual void OnScanning(const ICleanerBase& item, const std::wstring& where) = 0;
  // The item's label as its scan leaves it.
  virtual void OnItemText(const ICleanerBase& item, const std::wstring& label) = 0;
  // A line for the status bar, as it stands.
  virtual void OnStatus(const std::wstring& text) = 0;
  // A clean of the item's findings has got this far (its cleaned totals), every few
  // hundred entries.
  virtual void OnCleaning(const ICleanerBase&) {}
  // A finding the run tried to delete, its outcome set: a one-click run's file findings as
  // they go, the rest a chunk at a time.
  virtual void OnCleaned(const ICleanerBase&, const Finding&) {}
};
