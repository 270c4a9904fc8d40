/*
 * Lists the cookie, history and saved-form files of several browsers as pattern entries, each tied
 * to a base folder, and turns each list into one path-list cleaner. Each constructor resolves the
 * base folders through PatternBases::Find and hands its table and itself to AddPatterns. The
 * cleaner is built with RunningCheck::AnyBrowser. One file can sit in more than one table, such as
 * Chrome's Default\Cookies, which both the cookie and the saved-form items list.
 */
#include "targets/browser_privacy.h"

namespace {

using enum PatternBase;

// Most entries hang below the user profile; the Firefox one names the cookie database of the
// roaming profile.
constexpr PatternEntry kCookies[] = {
    {Profile, L"\\Cookies\\*.*"},
    {Profile, L"\\Application Data\\SogouExplorer\\WebKit\\cookies"},
    {Profile, L"\\Application Data\\SogouExplorer\\cookie\\*.*"},
    {Profile, L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default\\Cookies"},
    {Profile, L"\\Application Data\\Maxthon3\\users\\guest\\cookie\\*.*"},
    {Profile, L"\\Application Data\\opera\\opera\\cookies4.dat"},
    {FirefoxRoamingProfile, L"\\cookies.sqlite"},
};

// The Firefox entry takes every sqlite file of the local profile. The TheWorld text, unlike the
// others, starts without a backslash.
constexpr PatternEntry kHistories[] = {
    {TheWorld, L"Data\\history.dat"},
    {FirefoxLocalProfile, L"\\*.sqlite"},
    {Profile, L"\\Application Data\\SogouExplorer\\HistoryUrl.db"},
    {Profile, L"\\Application Data\\360se\\data\\history.dat"},
    {Profile, L"\\Application Data\\Opera\\Opera\\vlink4.dat"},
    {Profile, L"\\Application Data\\Opera\\Opera\\typed_history.xml"},
    {Profile, L"\\Application Data\\Opera\\Opera\\download.dat"},
    {Profile, L"\\Application Data\\Opera\\Opera\\global_history.dat"},
    {Profile, L"\\Application Data\\Opera\\Opera\\session\\autosave.win"},
    {Profile, L"\\Application Data\\maxthon3\\users\\guest\\history\\*.*"},
    {Profile, L"\\Local Settings\\History\\*.*"},
    {Profile, L"\\Local Settings\\Application Data\\Microsoft\\Windows\\History\\*.*"},
};

// Shares Firefox's sqlite pattern and several Chrome files with kHistories, and Chrome's Cookies
// with kCookies. The lower-case opera folders name the same folders as kHistories' Opera ones,
// since Windows paths ignore case.
constexpr PatternEntry kSavedForms[] = {
    {TheWorld, L"Data\\user.dat"},
    {FirefoxLocalProfile, L"\\*.sqlite"},
    {Profile, L"\\Application Data\\SogouExplorer\\uhistory.db"},
    {Profile, L"\\Application Data\\360se\\data\\user.dat"},
    {Profile, L"\\Application Data\\opera\\opera\\global_history.dat"},
    {Profile, L"\\Application Data\\opera\\opera\\typed_history.xml"},
    {Profile, L"\\Application Data\\opera\\opera\\vlink4.dat"},
    {Profile, L"\\Application Data\\opera\\opera\\opcache\\dcache4.url"},
    {Profile, L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default\\Cookies"},
    {Profile, L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default\\Web Data"},
    {Profile, L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default\\Last Tabs"},
    {Profile, L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default\\Last Session"},
    {Profile, L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default\\Current Session"},
    {Profile, L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default\\Visited Links"},
    {Profile, L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default\\Current Tabs"},
    {Profile, L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default\\Archived History"},
    {Profile, L"\\Local Settings\\Application Data\\Google\\Chrome\\User Data\\Default\\History"},
};

}  // namespace

CookClean::CookClean(const CleanerItemDesc& desc) : CPathListCleaner(desc, RunningCheck::AnyBrowser) {
  AddPatterns(*this, kCookies, PatternBases::Find());
}

CWedHisFile::CWedHisFile(const CleanerItemDesc& desc) : CPathListCleaner(desc, RunningCheck::AnyBrowser) {
  AddPatterns(*this, kHistories, PatternBases::Find());
}

CPswdFile::CPswdFile(const CleanerItemDesc& desc) : CPathListCleaner(desc, RunningCheck::AnyBrowser) {
  AddPatterns(*this, kSavedForms, PatternBases::Find());
}
