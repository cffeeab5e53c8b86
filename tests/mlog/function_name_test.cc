/*
 * Checks how a compiler's function signature is cut down to the qualified name. A table of
 * written-out signatures covers the awkward shapes, and a second test feeds in what the compiler
 * really reports for a template member and a lambda, so a change in the compiler's format shows up
 * as well.
 */
#include "mlog/function_name.h"

#include <gtest/gtest.h>

#include <source_location>
#include <string>

namespace mlog {
namespace {

TEST(QualifiedFunctionNameTest, ReducesSignatures) {
  struct Case {
    const char* name;
    std::string signature;
    std::string want;
  };
  // A blank ends the return type only outside template brackets, and one after `operator` belongs
  // to the name, so `ns::X::operator std::vector<int>` stays whole. Parameter lists go even in the
  // middle, turning `ns::Outer()::Local::M()` into `ns::Outer::Local::M`, but a lambda keeps its
  // own inside the angle brackets. An unclosed list is cut at its opening parenthesis.
  const Case cases[] = {
      {"member with return type",
       "cirrun::Error cirrun::engines::BaseClient::LoadConnection()",
       "cirrun::engines::BaseClient::LoadConnection"},
      {"free function with parameters", "int main(int, char**)", "main"},
      {"constructor", "ns::X::X()", "ns::X::X"},
      {"destructor", "ns::X::~X()", "ns::X::~X"},
      {"static member", "static int ns::X::S()", "ns::X::S"},
      {"qualifiers dropped", "void ns::X::N() const &&", "ns::X::N"},
      {"blank inside template return type",
       "std::map<std::__cxx11::basic_string<char>, T> ns::X::G(T) && "
       "[with T = int]",
       "ns::X::G"},
      {"class template member",
       "T ns::Y<T>::Get() [with T = std::__cxx11::basic_string<char>]",
       "ns::Y<T>::Get"},
      {"call operator", "bool ns::X::operator()(int) const",
       "ns::X::operator()"},
      {"less-than operator", "bool ns::X::operator<(const ns::X&) const",
       "ns::X::operator<"},
      {"shift operator", "ns::X& ns::X::operator<<(int)", "ns::X::operator<<"},
      {"arrow operator", "int ns::X::operator->*(int)", "ns::X::operator->*"},
      {"conversion operator", "ns::X::operator std::vector<int>() const",
       "ns::X::operator std::vector<int>"},
      {"operator new", "static void* ns::X::operator new(size_t)",
       "ns::X::operator new"},
      {"anonymous namespace", "void ns::{anonymous}::Anon()",
       "ns::{anonymous}::Anon"},
      {"lambda", "ns::Outer()::<lambda()>", "ns::Outer::<lambda()>"},
      {"nested generic lambda",
       "ns::Outer()::<lambda()>::<lambda(auto:11)> [with auto:11 = int]",
       "ns::Outer::<lambda()>::<lambda(auto:11)>"},
      {"local class member", "void ns::Outer()::Local::M()",
       "ns::Outer::Local::M"},
      {"declarator in parentheses kept whole", "void (* ns::FP())(int)",
       "void (* ns::FP())(int)"},
      {"no parameter list", "ns::Thing", "ns::Thing"},
      {"unbalanced", "void f(int", "f"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QualifiedFunctionName(c.signature), c.want);
  }
}

// A const member template, so the reported signature carries a return type, a qualifier and a note
// on T that all have to go.
struct Widget {
  template <class T>
  std::string Name(T) const {
    return QualifiedFunctionName(
        std::source_location::current().function_name());
  }
};

TEST(QualifiedFunctionNameTest, ReducesWhatTheCompilerReports) {
  EXPECT_EQ(Widget().Name(1), "mlog::{anonymous}::Widget::Name");
  // The lambda asks for its own name, so the enclosing TestBody appears in the middle of the
  // signature and must lose its parentheses there.
  const auto lambda = [] {
    return QualifiedFunctionName(
        std::source_location::current().function_name());
  };
  EXPECT_EQ(lambda(),
            "mlog::{anonymous}::QualifiedFunctionNameTest_"
            "ReducesWhatTheCompilerReports_Test::TestBody::<lambda()>");
}

}  // namespace
}  // namespace mlog
