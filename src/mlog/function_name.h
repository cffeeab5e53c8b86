// Reduction of the compiler's full function signature to a qualified name.
#pragma once

#include <string>
#include <string_view>

namespace mlog {

/// The qualified name inside a signature as std::source_location spells it:
/// "cirrun::Error cirrun::engines::BaseClient::LoadConnection()" gives
/// "cirrun::engines::BaseClient::LoadConnection". The return type, parameter
/// lists, qualifiers and template bindings are dropped; a function local to
/// another keeps its enclosing name ("ns::Run::<lambda()>"). A signature that
/// cannot be reduced is returned whole.
std::string QualifiedFunctionName(std::string_view signature);

}  // namespace mlog
