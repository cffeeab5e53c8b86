// Both shells' scripts share the engine choice and the tables; only the
// syntax of offering differs.
#include "scripts.h"

#include <string>

#include "script_text.h"
#include "engines/options/secret_files.h"

namespace cirrun::completion {

namespace {

std::string Variable(std::string_view name,
                     std::span<const std::string_view> words) {
  return std::string(name) + "=\"" + Join(words) + "\"\n";
}

// A shell function printing, for the engine named by $1, one of the
// engine's lists.
std::string ListFunction(std::string_view function,
                         const std::vector<EngineOptions>& engines,
                         EngineList pick) {
  std::string text = std::string(function) + "() {\n  case $1 in\n";
  for (const EngineOptions& engine : engines) {
    text += "    " + std::string(engine.name) + ") echo \"" +
            Join(pick(engine)) + "\" ;;\n";
  }
  text += "  esac\n}\n\n";
  return text;
}

// The settings folder a run would read, as the client chooses it:
// SPARK_CONF_DIR, else ../conf when it holds the settings, else the user's
// own folder. The engine a run would use: the value after the first
// "--engine" that names ray (three spellings), tarn (exactly) or sync (any
// case); else EngineType of the settings file; else spark. The words are $2
// onwards, the one being completed left out; $1 is the settings folder.
// Written in the common part of bash and zsh.
constexpr std::string_view kEngineFunction = R"sh(_spark_submit_conf_dir() {
  if [[ -n $SPARK_CONF_DIR ]]; then
    printf '%s\n' "$SPARK_CONF_DIR"
  elif [[ -e ../conf/connection.properties ]]; then
    echo ../conf
  elif [[ $XDG_CONFIG_HOME == /* ]]; then
    printf '%s\n' "$XDG_CONFIG_HOME/cirrun"
  elif [[ -n $HOME ]]; then
    printf '%s\n' "$HOME/.config/cirrun"
  else
    echo ../conf
  fi
}

_spark_submit_engine() {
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

constexpr TableSyntax kTables = {Variable,
                                 ListFunction,
                                 "_spark_submit_all",
                                 "_spark_submit_engines",
                                 "_spark_submit_offered",
                                 "_spark_submit_no_value",
                                 "\n"};

std::string SharedFunctions(const std::vector<EngineOptions>& engines,
                            std::span<const std::string_view> all_options) {
  // The options that name a file complete file names.
  return Tables(engines, all_options, kTables) +
         Variable("_spark_submit_file_valued",
                  engines::kSecretFileOptionNames) +
         "\n" + std::string(kEngineFunction);
}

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
  engine=$(_spark_submit_engine "$(_spark_submit_conf_dir)" \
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
  engine=$(_spark_submit_engine "$(_spark_submit_conf_dir)" \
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
  return std::string(kScriptHeader) + SharedFunctions(engines, all_options) +
         std::string(kBashMain);
}

std::string ZshScript(const std::vector<EngineOptions>& engines,
                      std::span<const std::string_view> all_options) {
  return "#compdef spark-submit\n" + std::string(kScriptHeader) +
         SharedFunctions(engines, all_options) + std::string(kZshMain);
}

}  // namespace cirrun::completion
