/*
 * Checks the reader that turns mangled type names into source form, and the short class name taken
 * from it for reports. A table of pairs feeds one parameterized test; names the reader cannot
 * handle must come back as they went in. Very deep nesting and library classes have tests of their
 * own.
 */
#include <gtest/gtest.h>
#include <new>
#include <typeinfo>
#include "TypeName.h"

namespace {

struct DemangleCase {
    const char* mangled;
    const char* written; // as c++filt -t writes it
};

constexpr DemangleCase kDemangleCases[] = {
    {"11EKException", "EKException"},
    {"St9bad_alloc", "std::bad_alloc"},
    {"N12_GLOBAL__N_15names4TBoxINS0_6TInnerEEE",
     "(anonymous namespace)::names::TBox<(anonymous namespace)::names::TInner>"},
    {"4PairIiN2ns3BoxIjEEE", "Pair<int, ns::Box<unsigned int> >"},
    {"N2ns3BoxINS_3BoxIiEEEE", "ns::Box<ns::Box<int> >"},
    {"3FooILi5ELj7ELb1ELin3EE", "Foo<5, 7u, true, -3>"},
    {"3FooIPKcRiE", "Foo<char const*, int&>"},
    {"N1A1BIiE1CE", "A::B<int>::C"},
    {"NSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
     "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >"},
    // Forms the reader does not know, and broken names, come back unchanged.
    {"Z4mainE5Local", "Z4mainE5Local"},
    {"3Fo", "3Fo"},
    {"S5_", "S5_"},
    {"N3FooIiE", "N3FooIiE"},
    {"9999999999Foo", "9999999999Foo"},
    {"", ""},
};

class DemangleTest : public ::testing::TestWithParam<DemangleCase> {};

TEST_P(DemangleTest, WritesTheNameAsInSource)
{
    EXPECT_EQ(DemangledTypeName(GetParam().mangled), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Names, DemangleTest, ::testing::ValuesIn(kDemangleCases));

TEST(DemangleTest, DeepNestingIsRefusedNotOverflowed)
{
    // Builds 10000 templates, each the argument of the one before, then closes them all. The name
    // is well formed, so only a limit on depth can turn it away, and the input must come back
    // whole.
    std::string deep;
    for (int i = 0; i < 10000; ++i) deep += "3FooI";
    deep += 'i';
    for (int i = 0; i < 10000; ++i) deep += 'E';
    EXPECT_EQ(DemangledTypeName(deep), deep);
}

// What a report shows: the class's own name, also for the library's classes.
TEST(ClassNameOfTest, DropsTheNamespaceOfLibraryClasses)
{
    EXPECT_EQ(ClassNameOf(typeid(std::bad_alloc)), "bad_alloc");
    EXPECT_EQ(ClassNameOf(typeid(std::bad_array_new_length)), "bad_array_new_length");
}

} // namespace
