// The switches of the fixtures whose mend of the file layer is not on main
// yet: while `landed` is false the fixture skips and says what it waits for.
// Set it to true in the commit that brings the mend, or once it has landed.
#pragma once

#include "storage_support.h"

inline constexpr awaited_mend ACCEPTED_STORES = {
    true, "stores counted only once the file system has taken them (positioned writes and "
          "fdatasync where write errors come late)"};
inline constexpr awaited_mend CHANGED_PAGES_ONLY = {
    true, "only pages holding a byte that changes being made ready for stores"};
inline constexpr awaited_mend JUDGED_WHEN_DUE = {
    true, "each record judged on what the file holds when its turn comes, after any hold"};
inline constexpr awaited_mend PARTIAL_LAST_RECORD = {
    true, "a partial record at the end being the end of the run, or read again whole"};
inline constexpr awaited_mend REPLACED_FILE_TOLD = {
    true, "a control file renamed over mid-run being reported"};
inline constexpr awaited_mend LEASE_WAITED_FOR = {
    true, "the open waiting for another program's lease to be broken"};
