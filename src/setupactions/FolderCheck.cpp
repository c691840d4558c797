#include "FolderCheck.h"

namespace folder_check {

using folder_rules::Verdict;

namespace {

// The first existing folder above `finalPath`, up to its volume root, that
// others may take away or replace; empty when there is none. One that
// cannot be read is refused.
std::wstring OpenAncestor(const std::wstring& finalPath, const std::vector<std::wstring>& trusted)
{
    std::wstring ancestor = finalPath;
    const size_t rootSize = folder_rules::RootOf(finalPath).size();
    while (ancestor.size() > rootSize) {
        ancestor.resize(ancestor.find_last_of(L'\\'));
        const bool isRoot = ancestor.size() <= rootSize;
        const std::wstring openable = isRoot ? ancestor + L"\\" : ancestor;
        if (!folder_facts::IsFolder(openable)) continue;
        folder_rules::AccessList list;
        if (!folder_facts::ReadAccessList(openable, list) ||
            folder_rules::IsAncestorOpenToOthers(list, isRoot, trusted))
            return openable;
    }
    return {};
}

}  // namespace

FolderCheck CheckFolder(std::wstring_view path, const folder_facts::SystemFolders& folders,
                        const std::vector<std::wstring>& trusted)
{
    FolderCheck check;
    // The path's form, and the system's folders on the path as given.
    folder_rules::NormalPath normal = folder_rules::Normalize(path);
    if (normal.verdict != Verdict::Allowed) {
        check.verdict = normal.verdict;
        return check;
    }
    check.normalPath = normal.path;
    check.verdict = folder_rules::CheckPlace(normal.path, folders.kept);
    if (check.verdict != Verdict::Allowed) return check;

    // Where it really is: the same rules on the final path, then by identity.
    folder_facts::FinalPath final = folder_facts::ResolveFinalPath(normal.path);
    folder_rules::NormalPath finalNormal = folder_rules::Normalize(final.path);
    if (finalNormal.verdict != Verdict::Allowed) {
        check.verdict = Verdict::Unresolved;
        return check;
    }
    check.finalPath = finalNormal.path;
    check.exists = final.exists;
    check.verdict = folder_rules::CheckPlace(finalNormal.path, folders.kept);
    if (check.verdict == Verdict::Allowed)
        check.verdict =
            folder_rules::CheckIdentities(folder_facts::GatherIdentities(normal.path, finalNormal.path), folders.kept);
    if (check.verdict != Verdict::Allowed) return check;
    check.refusedAncestor = OpenAncestor(finalNormal.path, trusted);
    if (!check.refusedAncestor.empty()) {
        check.verdict = Verdict::AncestorOpenToOthers;
        return check;
    }
    if (!check.exists) return check;

    // Who may write there: inside Program Files its own access list holds.
    for (const std::wstring& programFiles : folders.programFiles)
        if (folder_rules::IsInside(finalNormal.path, programFiles)) return check;
    folder_rules::AccessList list;
    if (!folder_facts::ReadAccessList(finalNormal.path, list) || folder_rules::IsOpenToOthers(list, trusted))
        check.verdict = Verdict::OpenToOthers;
    return check;
}

}  // namespace folder_check
