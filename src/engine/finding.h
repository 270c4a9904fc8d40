// What a scan found: one record per finding, kept in its item's list in the order it was
// listed. The window's tree and the console show these records, and a clean deletes
// exactly what a record says, never what a shown text might be read back into.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cookie_stores.h"
#include "platform/platform.h"

enum class FindingKind : uint8_t {
  File,
  Folder,
  RegistryValue,
  RegistryKey,
  CookieSite,  // one site's cookies in a browser's cookie store (path): deleted row by row
};

// What became of a finding. Every finding starts listed; a clean moves the ticked ones on.
enum class FindingOutcome : uint8_t {
  Listed,
  Deleted,
  Failed,          // in use, not empty, refused, or its backup could not be written
  SkippedChanged,  // no longer what the scan listed (moved, swapped for a link, place unknown)
  Kept,            // unticked when the clean ran
  LeftByStop,      // the run was stopped before it was reached
  Gone,            // no longer there when the clean came to it: another item listing it too
                   // deleted it first, or another program did; neither deleted here nor left
  PassedOver,      // the user came to keep it after the scan (the keep-list covers it now):
                   // taken off the list, never deleted, and not left either
};

// A key of a whole-key finding as its backup holds it: what its clean may delete.
struct BackedUpKey {
  std::wstring path;  // below the finding's root
  std::vector<std::wstring> valueNames;
};

// What only a registry finding has: kept apart, so that the many file findings of a scan
// carry none of it.
struct RegistryDetail {
  std::wstring valueName;             // of a registry value; a name may hold a backslash
  std::optional<uint32_t> valueType;  // of a registry value, as the scan read it (kRegSz, ...)
  // The shown text: its location and the data that made it a finding.
  std::wstring shown;
  // Of a whole key: the keys (parents first) and values its backup holds, set by the backup.
  std::vector<BackedUpKey> backedUp;
};

// What only a cookie site has: its store's hosts grouped under one registrable domain.
struct CookieDetail {
  std::string domain;               // registrable, in ASCII, as the keep-list compares it
  std::vector<std::wstring> hosts;  // as the store keys them
  uint32_t cookies = 0;             // when the scan read the store
  std::wstring shown;               // "example.com - <store>", an international name decoded
  // Why a clean left the site's cookies (its store was in use, damaged, ...); None otherwise.
  platform::StoreRefusal leftBecause = platform::StoreRefusal::None;
  std::wstring leftDetail;  // with Other, SQLite's words
};

struct Finding {
  // A file or folder: its path as the scan read it. A registry finding: its key below
  // root. A cookie site: its store's path.
  std::wstring path;
  uint64_t bytes = 0;
  uint64_t lastWrite = 0;                    // 100 ns units since 1601 (UTC); 0 when the scan did not read it
  std::unique_ptr<RegistryDetail> registry;  // a registry finding's; none for a file or folder
  std::unique_ptr<CookieDetail> cookie;      // a cookie site's
  platform::RegistryRoot root = platform::RegistryRoot::None;
  uint32_t weight = 1;  // what a registry finding adds to its item's registry count
  FindingKind kind = FindingKind::File;
  bool ticked = true;
  FindingOutcome outcome = FindingOutcome::Listed;

  Finding() = default;
  Finding(Finding&&) = default;
  Finding& operator=(Finding&&) = default;
  Finding(const Finding& other)
      : path(other.path),
        bytes(other.bytes),
        lastWrite(other.lastWrite),
        registry(other.registry ? std::make_unique<RegistryDetail>(*other.registry) : nullptr),
        cookie(other.cookie ? std::make_unique<CookieDetail>(*other.cookie) : nullptr),
        root(other.root),
        weight(other.weight),
        kind(other.kind),
        ticked(other.ticked),
        outcome(other.outcome) {}
  Finding& operator=(const Finding& other) { return *this = Finding(other); }

  static Finding File(std::wstring path, uint64_t bytes, uint64_t lastWrite = 0) {
    Finding finding;
    finding.path = std::move(path);
    finding.bytes = bytes;
    finding.lastWrite = lastWrite;
    return finding;
  }
  static Finding Folder(std::wstring path, uint64_t lastWrite = 0) {
    Finding finding;
    finding.kind = FindingKind::Folder;
    finding.path = std::move(path);
    finding.lastWrite = lastWrite;
    return finding;
  }
  static Finding Registry(FindingKind kind, platform::RegistryRoot root, std::wstring keyPath,
                          std::wstring valueName = {}, uint32_t weight = 1) {
    Finding finding;
    finding.kind = kind;
    finding.root = root;
    finding.path = std::move(keyPath);
    finding.registry = std::make_unique<RegistryDetail>();
    finding.registry->valueName = std::move(valueName);
    finding.weight = weight;
    return finding;
  }

  static Finding CookieSite(std::wstring store, CookieDetail site) {
    Finding finding;
    finding.kind = FindingKind::CookieSite;
    finding.path = std::move(store);
    finding.cookie = std::make_unique<CookieDetail>(std::move(site));
    return finding;
  }

  bool IsRegistry() const { return kind == FindingKind::RegistryValue || kind == FindingKind::RegistryKey; }
  bool IsWholeKey() const { return kind == FindingKind::RegistryKey; }
  bool IsCookieSite() const { return kind == FindingKind::CookieSite; }
  // A file or folder of the file engine's.
  bool IsFileOrFolder() const { return kind == FindingKind::File || kind == FindingKind::Folder; }
  bool IsDeleted() const { return outcome == FindingOutcome::Deleted; }
  // No longer there: deleted by a clean, or found gone by one.
  bool IsGone() const { return outcome == FindingOutcome::Deleted || outcome == FindingOutcome::Gone; }
  // No longer listed: gone, or passed over since the user keeps it.
  bool IsOffTheList() const { return IsGone() || outcome == FindingOutcome::PassedOver; }
  // Ticked and still listed: what the next clean tries (again, after a failure or a stop).
  bool IsPending() const { return ticked && !IsOffTheList(); }
  const std::wstring& Shown() const { return registry ? registry->shown : cookie ? cookie->shown : path; }
  const std::wstring& ValueName() const {
    static const std::wstring kNone;
    return registry ? registry->valueName : kNone;
  }
};
