// The registry cleaner: a root, key paths, one scan rule and one clean rule per item;
// the text forms of registry findings; the test of whether a file a record names exists.
#pragma once

#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cleaner_base.h"

class CRegistryData : public ICleanerBase {
 public:
  CRegistryData(const CleanerItemDesc& desc, const wchar_t* const* keyPaths, size_t keyPathCount);
  // Runs the scan rule on every location in order.
  void Scan() override;
  // Runs the clean rule on the findings whose listed nodes are ticked (with no tree, on
  // those ticked in the records: a one-click run ticks them all); their nodes go once
  // they are deleted.
  void Clean(IItemTree* tree) override;
  void CleanTicked() override { Clean(nullptr); }

  // The root of its locations, the key paths below it, and its scan and clean rules.
  platform::RegistryRoot rootKey = platform::RegistryRoot::None;
  std::list<std::wstring> locations;
  RegistryScanFn registryScan = nullptr;
  RegistryCleanFn registryClean = nullptr;

 private:
  // Runs the clean rule on the chosen findings alone and counts the ones it deleted.
  void CleanFindings(const std::vector<size_t>& chosen);
};

// Expands a leading %NAME% in place; the text becomes empty when the second "%" is
// missing or the variable is not defined.
void ExpandLeadingEnvVar(std::wstring& text);
// 1 when the file or folder a registry text names (a path, perhaps quoted, perhaps
// followed by arguments) is present, 0 when it is missing. Texts that are no drive
// path count as present.
int ResolveCommandPath(const std::wstring& text);

// The clean rule of every registry item: deletes each chosen finding (indexes into the
// cleaner's findings, in order), the value or the
// whole key exactly as the scan read it, once the cleaner's backup holds it, and notes
// what became of each.
void DeleteFoundEntries(ICleanerBase* cleaner, const std::vector<size_t>& chosen);
