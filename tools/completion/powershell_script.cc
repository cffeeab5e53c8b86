// The PowerShell script: the same tables and the same engine choice as the
// bash script, as one native argument completer.
#include <string>

#include "script_text.h"
#include "scripts.h"

namespace cirrun::completion {

namespace {

// A PowerShell array of the names, in single quotes.
std::string Array(std::span<const std::string_view> words) {
  return "@(" + Join(words, ", ", "'") + ")";
}

std::string Variable(std::string_view name,
                     std::span<const std::string_view> words) {
  return "    $" + std::string(name) + " = " + Array(words) + "\n";
}

// A hashtable from each engine's name to one of its lists.
std::string EngineTable(std::string_view variable,
                        const std::vector<EngineOptions>& engines,
                        EngineList pick) {
  std::string text = "    $" + std::string(variable) + " = @{\n";
  for (const EngineOptions& engine : engines) {
    text += "        '" + std::string(engine.name) +
            "' = " + Array(pick(engine)) + "\n";
  }
  text += "    }\n";
  return text;
}

constexpr TableSyntax kTables = {Variable,  EngineTable, "all", "engines",
                                 "offered", "noValue",   ""};

constexpr std::string_view kUse =
    "# Load it from your profile, for example:\n"
    "#   Add-Content $PROFILE "
    "'. \"C:\\Program Files\\spark-submit\\spark-submit-completion.ps1\"'\n\n"
    "Register-ArgumentCompleter -Native -CommandName 'spark-submit', "
    "'spark-submit.exe' -ScriptBlock {\n"
    "    param($wordToComplete, $commandAst, $cursorPosition)\n\n";

// Comparisons are case-sensitive (-ceq, -cin, ordinal StartsWith) where the
// client's are, since PowerShell's operators ignore case by default. The
// settings folder and the engine are chosen as the client chooses them
// (see the bash script); relative paths go through the providers, which
// resolve them against the current location, the folder the client will
// run in. After an option that takes a value, and for the words of a Spark
// command line that are no options, nothing is offered, so that PowerShell
// offers file names.
constexpr std::string_view kBody = R"ps1(
    # The words before the one being completed, the command first.
    $words = @($commandAst.CommandElements |
        Where-Object { $_.Extent.EndOffset -le $cursorPosition } |
        ForEach-Object {
            if ($_ -is [System.Management.Automation.Language.StringConstantExpressionAst]) {
                $_.Value
            } else {
                $_.Extent.Text
            }
        })
    if ($wordToComplete -ne '' -and $words.Count -gt 1) {
        $words = @($words[0..($words.Count - 2)])
    }
    $previous = if ($words.Count -gt 1) { $words[-1] } else { '' }
    # "--name=value": the value is free text.
    if ($wordToComplete.Contains('=')) {
        return
    }

    $engine = $null
    for ($i = 2; $i -lt $words.Count -and $null -eq $engine; $i++) {
        if ($words[$i - 1] -cne '--engine') {
            continue
        }
        $word = $words[$i]
        if ($word -cin @('ray', 'Ray', 'RAY')) {
            $engine = 'ray'
        } elseif ($word -ceq 'tarn') {
            $engine = 'tarn'
        } elseif ($word.ToLowerInvariant() -ceq 'sync') {
            $engine = 'sync'
        }
    }
    if ($null -eq $engine) {
        $engine = 'spark'
        $folder = if ($env:SPARK_CONF_DIR) {
            $env:SPARK_CONF_DIR
        } elseif (Test-Path -LiteralPath '..\conf\connection.properties') {
            '..\conf'
        } elseif ($env:APPDATA) {
            Join-Path $env:APPDATA 'cirrun'
        } else {
            '..\conf'
        }
        $settings = Join-Path $folder 'connection.properties'
        if (Test-Path -LiteralPath $settings -PathType Leaf) {
            foreach ($line in Get-Content -LiteralPath $settings -ErrorAction SilentlyContinue) {
                if ($line -match '^\s*enginetype\s*=\s*"([^"]*)"') {
                    if ($Matches[1] -cin @('ray', 'tarn', 'sync')) {
                        $engine = $Matches[1]
                    }
                    break
                }
            }
        }
    }

    if ($previous -ceq '--engine') {
        $candidates = $engines
        $kind = 'ParameterValue'
    } elseif ($all -ccontains $previous -and $noValue[$engine] -cnotcontains $previous) {
        return
    } elseif ($engine -ceq 'spark' -and -not $wordToComplete.StartsWith('-', [System.StringComparison]::Ordinal)) {
        return
    } else {
        $candidates = $offered[$engine]
        $kind = 'ParameterName'
    }
    foreach ($name in $candidates) {
        if ($name.StartsWith($wordToComplete, [System.StringComparison]::Ordinal)) {
            [System.Management.Automation.CompletionResult]::new($name, $name, $kind, $name)
        }
    }
}
)ps1";

}  // namespace

std::string PowerShellScript(const std::vector<EngineOptions>& engines,
                             std::span<const std::string_view> all_options) {
  std::string text(kScriptHeader);
  text += kUse;
  text += Tables(engines, all_options, kTables);
  text += kBody;
  return text;
}

}  // namespace cirrun::completion
