// Both shells' scripts share the engine choice and the tables; only the
// syntax of offering differs.
#include "scripts.h"

#include <string>

#include "engines/options/secret_files.h"

namespace cirrun::completion {

namespace {

std::string Join(std::span<const std::string_view> words) {
  std::string joined;
  for (std::string_view word : words) {
    if (!joined.empty()) {
      joined += ' ';
    }
    joined += word;
  }
  return joined;
}

std::string EngineNames(const std::vector<EngineOptions>& engines) {
  std::vector<std::string_view> names;
  for (const EngineOptions& engine : engines) {
    names.push_back(engine.name);
  }
  return Join(names);
}

// A shell function printing, for the engine named by $1, one of the
// engine's lists.
template <class Pick>
std::string ListFunction(std::string_view function,
                         const std::vector<EngineOptions>& engines, Pick pick) {
  std::string text = std::string(function) + "() {\n  case $1 in\n";
  for (const EngineOptions& engine : engines) {
    text += "    " + std::string(engine.name) + ") echo \"" +
            Join(pick(engine)) + "\" ;;\n";
  }
  text += "  esac\n}\n\n";
  return text;
}

// The engine a run would use, as the client chooses it: the value after the
// first "--engine" that names ray (three spellings), tarn (exactly) or sync
// (any case); else EngineType of the settings file; else spark. The words
// are $2 onwards, the one being completed left out; $1 is the settings
// folder. Written in the common part of bash and zsh.
constexpr std::string_view kEngineFunction = R"sh(_spark_submit_engine() {
  local dir=$1 word lower previous= line
  shift
  for word in "$@"; do
    if [[ $previous == --engine ]]; then
      lower=$(printf '%s' "$word" | tr '[:upper:]' '[:lower:]')
      case $word in
        ray|Ray|RAY) echo ray; return ;;
        tarn) echo tarn; return ;;
      esac
      if [[ $lower == sync ]]; then
        echo sync
        return
      fi
    fi
    previous=$word
  done
  if [[ -r $dir/connection.properties ]]; then
    while IFS= read -r line; do
      if [[ $line =~ ^[[:space:]]*[Ee][Nn][Gg][Ii][Nn][Ee][Tt][Yy][Pp][Ee][[:space:]]*=[[:space:]]*\"([^\"]*)\" ]]; then
        case ${BASH_REMATCH[1]:-${match[1]}} in
          ray|tarn|sync) echo "${BASH_REMATCH[1]:-${match[1]}}"; return ;;
        esac
        break
      fi
    done < "$dir/connection.properties"
  fi
  echo spark
}

# Whether option $2 takes the next argument as its value in engine $1.
_spark_submit_takes_value() {
  [[ " $_spark_submit_all " == *" $2 "* &&
     " $(_spark_submit_no_value "$1") " != *" $2 "* ]]
}

)sh";

std::string SharedFunctions(const std::vector<EngineOptions>& engines,
                            std::span<const std::string_view> all_options) {
  std::string text = "_spark_submit_all=\"" + Join(all_options) + "\"\n";
  text += "_spark_submit_engines=\"" + EngineNames(engines) + "\"\n";
  text += "_spark_submit_file_valued=\"" +
          Join(engines::kSecretFileOptionNames) + "\"\n\n";
  text += ListFunction("_spark_submit_offered", engines,
                       [](const EngineOptions& e) {
                         return std::span<const std::string_view>(e.offered);
                       });
  text += ListFunction("_spark_submit_no_value", engines,
                       [](const EngineOptions& e) { return e.no_value; });
  text += kEngineFunction;
  return text;
}

constexpr std::string_view kHeader =
    "# Shell completion of spark-submit, written at build time from the\n"
    "# client's option tables; edits here are lost.\n\n";

// Nothing follows an option that takes free text; after --engine come the
// engine names; after an option that reads a file, and for a word that is
// no option (the Spark application and its arguments), file names.
constexpr std::string_view kBashMain = R"sh(_spark_submit() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev= engine
  COMPREPLY=()
  if ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 1]}
  fi
  # "--name=value" splits at the "=": the value is free text.
  if [[ $cur == = || $prev == = ]]; then
    return 0
  fi
  if [[ $prev == --engine ]]; then
    COMPREPLY=($(compgen -W "$_spark_submit_engines" -- "$cur"))
    return 0
  fi
  if [[ " $_spark_submit_file_valued " == *" $prev "* ]]; then
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
    return 0
  fi
  engine=$(_spark_submit_engine "${SPARK_CONF_DIR:-../conf}" \
    "${COMP_WORDS[@]:1:COMP_CWORD-1}")
  if _spark_submit_takes_value "$engine" "$prev"; then
    return 0
  fi
  if [[ $cur != -* && $engine == spark ]]; then
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
    return 0
  fi
  COMPREPLY=($(compgen -W "$(_spark_submit_offered "$engine")" -- "$cur"))
}

complete -F _spark_submit spark-submit
)sh";

constexpr std::string_view kZshMain = R"sh(_spark-submit() {
  local cur=${words[CURRENT]} prev= engine
  if ((CURRENT > 2)); then
    prev=${words[CURRENT-1]}
  fi
  if [[ $cur == *=* ]]; then
    return 0
  fi
  if [[ $prev == --engine ]]; then
    compadd -- ${=_spark_submit_engines}
    return 0
  fi
  if [[ " $_spark_submit_file_valued " == *" $prev "* ]]; then
    _files
    return 0
  fi
  engine=$(_spark_submit_engine "${SPARK_CONF_DIR:-../conf}" \
    "${(@)words[2,CURRENT-1]}")
  if _spark_submit_takes_value "$engine" "$prev"; then
    _message value
    return 0
  fi
  if [[ $cur != -* && $engine == spark ]]; then
    _files
    return 0
  fi
  compadd -- ${=$(_spark_submit_offered "$engine")}
}

_spark-submit "$@"
)sh";

}  // namespace

std::string BashScript(const std::vector<EngineOptions>& engines,
                       std::span<const std::string_view> all_options) {
  return std::string(kHeader) + SharedFunctions(engines, all_options) +
         std::string(kBashMain);
}

std::string ZshScript(const std::vector<EngineOptions>& engines,
                      std::span<const std::string_view> all_options) {
  return "#compdef spark-submit\n" + std::string(kHeader) +
         SharedFunctions(engines, all_options) + std::string(kZshMain);
}

}  // namespace cirrun::completion
