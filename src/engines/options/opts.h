// The one table of option names every engine recognises, and its lookups.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace cirrun::engines {

/// Every recognised option name of every engine, in this order. Each engine
/// accepts all of them; what a name does is the engine's own business.
inline constexpr std::array<std::string_view, 59> opts = {
    "--archives",
    "--class",
    "--conf",
    "--driver-cores",
    "--driver-memory",
    "--executor-cores",
    "--executor-memory",
    "--files",
    "--jars",
    "--num-executors",
    "--py-files",
    "--name",
    "--queue",
    "--detail",
    "--detach",
    "--kill",
    "--list",
    "--status",
    "--max-results",
    "--packages",
    "--proxy-user",
    "--logs",
    "--cache-file",
    "-f",
    "--follow",
    "-n",
    "--tail",
    "--num-workers",
    "--head-cores",
    "--head-memory",
    "--worker-cores",
    "--worker-memory",
    "--entrypoint-cmd",
    "--entrypoint-resource",
    "--runtime-env",
    "--image",
    "--engine",
    "--detail-workspace",
    "--worker-gpus",
    "--tarn-id",
    "--mount-path",
    "--delete",
    "--token",
    "--sub-path",
    "--storage-size",
    "--qvs-url",
    "--qvs-access-key",
    "--qvs-secret-key",
    "--to-qvs",
    "--worker-num",
    "--version",
    "--high-priority",
    "--wait",
    "--timeout",
    "--output",
    "--cancel-on-exit",
    "--dry-run",
    "--token-file",
    "--qvs-secret-key-file",
};

/// The entry of `opts` equal to `name` (exact, case-sensitive), or "" when
/// there is none. The result refers to the static table.
std::string_view FindCliOption(std::string_view name);

/// The action an action option selects: its name with every "--" removed,
/// in upper case ("--detail-workspace" gives "DETAIL-WORKSPACE").
std::string ActionName(std::string_view option);

/// Whether `s` is an element of `list`.
bool Contains(std::span<const std::string_view> list, std::string_view s);

}  // namespace cirrun::engines
