// The track log: error entries offered as datagrams to a collector on the
// local host. The connection is opened on the first datagram and kept; a
// failed open is retried with the next one.
#include "mlog/track_log.h"

#include <fmt/format.h>

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "common/known_secrets.h"
#include "mlog/udp_socket.h"

namespace mlog {
namespace {

constexpr std::string_view kCollectorAddress = "127.0.0.1";

struct TrackState {
  std::mutex mutex;
  Params params;
  std::optional<UdpSocket> socket;
};

// Never destroyed, so entries written while the process exits stay safe.
TrackState& State() {
  static TrackState& state = *new TrackState;
  return state;
}

}  // namespace

void ConfigureTrackLog(const Params& params) {
  TrackState& state = State();
  std::lock_guard lock(state.mutex);
  state.params = params;
  state.socket.reset();
}

cirrun::Error TrackLog(std::string_view letter, std::string_view text) {
  TrackState& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.socket) {
    auto socket =
        UdpSocket::Connect(kCollectorAddress, state.params.TrackLogPort);
    if (!socket.ok()) {
      return socket.error();
    }
    state.socket.emplace(std::move(socket).value());
  }
  std::string datagram =
      fmt::format("[{} {}:{}:{}]: ", letter, state.params.WorkIpString,
                  state.params.ProcessName, state.params.ProcessId);
  datagram += cirrun::MaskKnownSecrets(text);
  datagram += '\0';  // the collector reads each datagram as a C string
  return state.socket->Send(datagram);
}

}  // namespace mlog
