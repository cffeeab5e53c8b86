// The fish script: the same tables and the same engine choice as the bash
// script, in fish's syntax.
#include <string>

#include "engines/options/secret_files.h"
#include "script_text.h"
#include "scripts.h"

namespace cirrun::completion {

namespace {

std::string Variable(std::string_view name,
                     std::span<const std::string_view> words) {
  return "set -g " + std::string(name) + " " + Join(words) + "\n";
}

// A fish function printing, one a line, one of the lists of the engine
// named by $argv[1].
std::string ListFunction(std::string_view function,
                         const std::vector<EngineOptions>& engines,
                         EngineList pick) {
  std::string text = "function " + std::string(function) + "\n";
  text += "    switch $argv[1]\n";
  for (const EngineOptions& engine : engines) {
    text += "        case " + std::string(engine.name) + "\n";
    text += "            printf '%s\\n' " + Join(pick(engine)) + "\n";
  }
  text += "    end\nend\n\n";
  return text;
}

// The settings folder and the engine are chosen as the client chooses them
// (see the bash script). Candidates are filtered by prefix here, so that
// fish's looser matching never offers what bash would not. Nothing follows
// an option that takes free text; after one that reads a file, and for a
// word of a Spark command line that is no option (the application or its
// arguments), come file names.
constexpr TableSyntax kTables = {Variable,
                                 ListFunction,
                                 "__spark_submit_all",
                                 "__spark_submit_engines",
                                 "__spark_submit_offered",
                                 "__spark_submit_no_value",
                                 "\n"};

constexpr std::string_view kMain = R"fish(function __spark_submit_conf_dir
    if test -n "$SPARK_CONF_DIR"
        echo $SPARK_CONF_DIR
    else if test -e ../conf/connection.properties
        echo ../conf
    else if string match -q -- '/*' "$XDG_CONFIG_HOME"
        echo $XDG_CONFIG_HOME/cirrun
    else if test -n "$HOME"
        echo $HOME/.config/cirrun
    else
        echo ../conf
    end
end

# The engine of the words $argv (the command line before the word being
# completed, the command left out).
function __spark_submit_engine
    set -l previous
    for word in $argv
        if test "$previous" = --engine
            switch $word
                case ray Ray RAY
                    echo ray
                    return
                case tarn
                    echo tarn
                    return
            end
            if test (string lower -- $word) = sync
                echo sync
                return
            end
        end
        set previous $word
    end
    set -l settings (__spark_submit_conf_dir)/connection.properties
    if test -f $settings -a -r $settings
        set -l value (string match -r -g -- '^\s*(?i:enginetype)\s*=\s*"([^"]*)"' <$settings)
        switch "$value[1]"
            case ray tarn sync
                echo $value[1]
                return
        end
    end
    echo spark
end

function __spark_submit_complete
    set -l words (commandline -opc)
    set -e words[1]
    set -l cur (commandline -ct)
    set -l prev $words[-1]
    # "--name=value": the value is free text.
    if string match -q -- '*=*' $cur
        return
    end
    set -l prefix '^'(string escape --style=regex -- $cur)
    if test "$prev" = --engine
        string match -r -e -- $prefix $__spark_submit_engines
        return
    end
    if contains -- "$prev" $__spark_submit_file_valued
        __fish_complete_path $cur
        return
    end
    set -l engine (__spark_submit_engine $words)
    if contains -- "$prev" $__spark_submit_all
        and not contains -- "$prev" (__spark_submit_no_value $engine)
        return
    end
    if test $engine = spark
        and not string match -q -- '-*' $cur
        __fish_complete_path $cur
        return
    end
    string match -r -e -- $prefix (__spark_submit_offered $engine)
end

complete -c spark-submit -f -a '(__spark_submit_complete)'
)fish";

}  // namespace

std::string FishScript(const std::vector<EngineOptions>& engines,
                       std::span<const std::string_view> all_options) {
  std::string text(kScriptHeader);
  text += Tables(engines, all_options, kTables);
  // The options that name a file complete file names.
  text += Variable("__spark_submit_file_valued",
                   engines::kSecretFileOptionNames);
  text += kMain;
  return text;
}

}  // namespace cirrun::completion
