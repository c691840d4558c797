// The memo's accessible object, asked for in-process as oleacc asks for it:
// the name it was given for the memo itself, and every other call answered
// exactly as Windows' standard object for the edit answers it, which shows
// that each slot of the object's hand-laid table reaches the same method.
#include <gtest/gtest.h>
#include <objbase.h>
#include <oleacc.h>
#include <string>
#include "Application.h"
#include "Form.h"
#include "Memo.h"

namespace {

// Takes over the string: the copy is made first, then the BSTR is freed, so a caller must not use
// or free it again. The length comes from SysStringLen, which keeps embedded nulls. A null BSTR
// gives an empty string, so null and zero-length answers compare as equal.
std::wstring Taken(BSTR text)
{
    std::wstring taken = text ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return taken;
}

// Builds the VT_I4 variant by which IAccessible methods pick their subject: CHILDID_SELF (0) is
// the object itself, and 1 is its first child.
VARIANT Child(LONG id)
{
    VARIANT child{};
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

class MemoAccessibleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // S_FALSE, for a thread already initialised in this mode, also counts as success and needs
        // its own CoUninitialize. A failure, such as a thread in another mode, must not be
        // balanced, so the outcome is kept for TearDown.
        com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
        form = new TForm(Application);
        form->SetClientSize(300, 200);
        memo = new TMemo(form, form);
        memo->SetBounds(10, 10, 200, 80);
        memo->AddLine("一行目");
        memo->AddLine("二行目");
    }
    void TearDown() override
    {
        // The form goes while COM is still initialised. Tests release their accessible objects
        // themselves before this point.
        delete form;
        if (com) CoUninitialize();
    }

    // What a tool gets for the memo's client area, and Windows' own object.
    IAccessible* Asked() const
    {
        // The result code is dropped: on failure the pointer stays null, which the tests check
        // with ASSERT_NE. AccessibleObjectFromWindow sends the window WM_GETOBJECT, so the memo
        // gets the chance to answer with its own object. The caller owns the reference.
        IAccessible* object = nullptr;
        AccessibleObjectFromWindow(memo->Handle(), static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                   reinterpret_cast<void**>(&object));
        return object;
    }
    IAccessible* Standard() const
    {
        // Made directly by oleacc without asking the window, so the memo's own answer cannot get
        // into the reference side of the comparison. The caller releases it.
        IAccessible* object = nullptr;
        CreateStdAccessibleObject(memo->Handle(), OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&object));
        return object;
    }

    bool com = false;
    TForm* form = nullptr;
    TMemo* memo = nullptr;
};

} // namespace

TEST_F(MemoAccessibleTest, AnswersItsNameAndPassesEveryOtherCallOn)
{
    memo->SetAccessibleName("付記");
    IAccessible* asked = Asked();
    IAccessible* standard = Standard();
    ASSERT_NE(asked, nullptr);
    ASSERT_NE(standard, nullptr);
    ASSERT_NE(asked, standard);
    const VARIANT self = Child(CHILDID_SELF);

    BSTR text = nullptr;
    ASSERT_EQ(asked->get_accName(self, &text), S_OK);
    EXPECT_EQ(Taken(text), L"付記");

    // Each BSTR-valued property, by its own slot.
    using Getter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
    // A call through a pointer to a virtual member goes through the object's table, so two
    // exchanged slots would show up as a differing answer under the property's label.
    const std::pair<const char*, Getter> texts[] = {
        {"value", &IAccessible::get_accValue}, {"description", &IAccessible::get_accDescription},
        {"help", &IAccessible::get_accHelp}, {"keyboard shortcut", &IAccessible::get_accKeyboardShortcut},
        {"default action", &IAccessible::get_accDefaultAction}};
    for (const auto& [what, get] : texts) {
        BSTR mine = nullptr, theirs = nullptr;
        const HRESULT hrMine = (asked->*get)(self, &mine), hrTheirs = (standard->*get)(self, &theirs);
        EXPECT_EQ(hrMine, hrTheirs) << what;
        EXPECT_EQ(Taken(mine), Taken(theirs)) << what;
    }
    // Equal answers could both be empty, so the value is also checked against known text: the two
    // lines added in SetUp, each ending in a line break.
    BSTR value = nullptr;
    asked->get_accValue(self, &value);
    EXPECT_EQ(Taken(value), L"一行目\r\n二行目\r\n");

    VARIANT roleMine{}, roleTheirs{}, stateMine{}, stateTheirs{};
    EXPECT_EQ(asked->get_accRole(self, &roleMine), standard->get_accRole(self, &roleTheirs));
    EXPECT_EQ(roleMine.lVal, roleTheirs.lVal);
    EXPECT_EQ(roleMine.lVal, ROLE_SYSTEM_TEXT);
    EXPECT_EQ(asked->get_accState(self, &stateMine), standard->get_accState(self, &stateTheirs));
    EXPECT_EQ(stateMine.lVal, stateTheirs.lVal);
    EXPECT_TRUE(stateMine.lVal & STATE_SYSTEM_READONLY);

    // The starting values differ on purpose: if neither call wrote its count, -1 and -2 would fail
    // the comparison.
    long count[2] = {-1, -2};
    EXPECT_EQ(asked->get_accChildCount(&count[0]), standard->get_accChildCount(&count[1]));
    EXPECT_EQ(count[0], count[1]);

    long mine[4] = {}, theirs[4] = {};
    EXPECT_EQ(asked->accLocation(&mine[0], &mine[1], &mine[2], &mine[3], self),
              standard->accLocation(&theirs[0], &theirs[1], &theirs[2], &theirs[3], self));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(mine[i], theirs[i]) << "location " << i;

    VARIANT hitMine{}, hitTheirs{};
    // accLocation gives left, top, width and height in screen coordinates, so this is the memo's
    // centre: a left of 100 and a width of 200 give x = 200.
    const long x = mine[0] + mine[2] / 2, y = mine[1] + mine[3] / 2;
    EXPECT_EQ(asked->accHitTest(x, y, &hitMine), standard->accHitTest(x, y, &hitTheirs));
    // Only the variant types are compared, because a hit may come back as an object pointer, which
    // can differ between two equal answers. VariantClear releases such a pointer.
    EXPECT_EQ(hitMine.vt, hitTheirs.vt);
    VariantClear(&hitMine);
    VariantClear(&hitTheirs);

    IDispatch* parentMine = nullptr;
    IDispatch* parentTheirs = nullptr;
    EXPECT_EQ(asked->get_accParent(&parentMine), standard->get_accParent(&parentTheirs));
    // Each side may hand out its own parent object, so only their presence is compared, and each
    // reference is released separately.
    EXPECT_EQ(parentMine != nullptr, parentTheirs != nullptr);
    if (parentMine) parentMine->Release();
    if (parentTheirs) parentTheirs->Release();

    // The calls that a read-only edit's object answers without a value:
    // the same answer from either.
    IDispatch* childMine = nullptr;
    IDispatch* childTheirs = nullptr;
    EXPECT_EQ(asked->get_accChild(Child(1), &childMine), standard->get_accChild(Child(1), &childTheirs));
    VARIANT focusMine{}, focusTheirs{}, selectionMine{}, selectionTheirs{}, endMine{}, endTheirs{};
    EXPECT_EQ(asked->get_accFocus(&focusMine), standard->get_accFocus(&focusTheirs));
    EXPECT_EQ(asked->get_accSelection(&selectionMine), standard->get_accSelection(&selectionTheirs));
    EXPECT_EQ(asked->accNavigate(NAVDIR_FIRSTCHILD, self, &endMine),
              standard->accNavigate(NAVDIR_FIRSTCHILD, self, &endTheirs));
    BSTR helpFile = nullptr;
    long topicMine = 0, topicTheirs = 0;
    EXPECT_EQ(asked->get_accHelpTopic(&helpFile, self, &topicMine),
              standard->get_accHelpTopic(&helpFile, self, &topicTheirs));
    SysFreeString(helpFile);
    EXPECT_EQ(asked->accSelect(SELFLAG_NONE, self), standard->accSelect(SELFLAG_NONE, self));
    EXPECT_EQ(asked->put_accName(self, nullptr), standard->put_accName(self, nullptr));
    EXPECT_EQ(asked->put_accValue(self, nullptr), standard->put_accValue(self, nullptr));
    UINT typeInfos[2] = {7, 7};
    EXPECT_EQ(asked->GetTypeInfoCount(&typeInfos[0]), standard->GetTypeInfoCount(&typeInfos[1]));
    EXPECT_EQ(typeInfos[0], typeInfos[1]);
    // VariantClear releases an object held in a variant and does nothing harmful to one still
    // empty, so no check of the type is needed.
    for (VARIANT* v : {&focusMine, &focusTheirs, &selectionMine, &selectionTheirs, &endMine, &endTheirs})
        VariantClear(v);
    if (childMine) childMine->Release();
    if (childTheirs) childTheirs->Release();

    IUnknown* other = nullptr;
    // The object must refuse an interface it does not offer itself and, as COM requires, set the
    // pointer to null.
    EXPECT_EQ(asked->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&other)), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    IUnknown* same = nullptr;
    ASSERT_EQ(asked->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&same)), S_OK);
    // COM identity: asking for IUnknown must lead back to the same object, not to the standard one
    // behind it. The successful query added a reference, hence the extra Release.
    EXPECT_EQ(same, static_cast<IUnknown*>(asked));
    same->Release();
    standard->Release();
    asked->Release();
}

// WM_GETOBJECT is sent directly here, because its raw result shows who answers: 0 means that the
// window offers no object and oleacc falls back to the standard one.
TEST_F(MemoAccessibleTest, WithoutANameOrForAnotherPartLeavesTheQuestionToWindows)
{
    // No name given: the edit's own answer, the standard object.
    EXPECT_EQ(SendMessageW(memo->Handle(), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT)), 0);
    memo->SetAccessibleName("付記");
    // The name is set by now, so a 0 here shows that the memo's own object is tied to OBJID_CLIENT
    // and not given out for the frame, scroll bars or caret.
    for (LONG part : {OBJID_WINDOW, OBJID_VSCROLL, OBJID_HSCROLL, OBJID_CARET})
        EXPECT_EQ(SendMessageW(memo->Handle(), WM_GETOBJECT, 0, static_cast<LPARAM>(part)), 0) << part;
    // A name for the child of a standard object is the standard one's.
    IAccessible* asked = Asked();
    ASSERT_NE(asked, nullptr);
    BSTR mine = nullptr;
    // Child 1 must not be given the memo's own name. The pointer may still be null afterwards,
    // which SysFreeString accepts.
    EXPECT_NE(asked->get_accName(Child(1), &mine), S_OK);
    SysFreeString(mine);
    asked->Release();
}
