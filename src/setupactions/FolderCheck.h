#pragma once
// Where the folder rules meet their facts: one check of a folder, which
// takes each fact from FolderFacts as the rules of FolderRules come to need it.
#include <string>
#include <string_view>
#include <vector>
#include "FolderFacts.h"
#include "FolderRules.h"

namespace folder_check {

struct FolderCheck {
    folder_rules::Verdict verdict = folder_rules::Verdict::Allowed;
    std::wstring normalPath;  // as given, normalized
    std::wstring finalPath;   // where it really is
    bool exists = false;
    std::wstring refusedAncestor;  // the folder above it that others may take away (AncestorOpenToOthers)
};
// Every rule but the one on foreign files (which needs the package): the
// path's form, the system's folders on the path as given, on its final path
// and by identity, the access list of every existing folder above it up to
// the volume root, and for an existing folder outside Program Files its own.
// `trusted` as folder_facts::TrustedWriters gives it.
FolderCheck CheckFolder(std::wstring_view path, const folder_facts::SystemFolders& folders,
                        const std::vector<std::wstring>& trusted);

}  // namespace folder_check
