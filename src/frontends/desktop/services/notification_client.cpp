/*
 * Sends one desktop notification over D-Bus and tells whether the service accepted it.
 * send_notification() checks both texts, finds the session bus, opens and registers a connection,
 * builds the Notify call and blocks for the reply. Nothing is kept between calls: the connection,
 * the messages and the error are released before it returns.
 */
#include "frontends/desktop/services/notification_client.hpp"

#include <dbus/dbus.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace dravelle::desktop {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kObject = "/org/freedesktop/Notifications";
constexpr const char* kAppName = "Dravelle";
constexpr int kReplyTimeoutMs = 1000;
constexpr std::int32_t kServerDefaultTimeout = -1;

// The session bus's address; empty when there is none. libdbus would otherwise start a bus of
// its own through X11 autolaunch, which a notification has no business doing.
std::string session_address() {
  // A variable that is set but empty counts as not set, and the search goes on to the runtime
  // folder.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
    return address;
  }
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    // For example, /run/user/1000 gives "unix:path=/run/user/1000/bus", but only when a socket
    // really is there.
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info {};
    if (::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) return "unix:path=" + socket;
  }
  return {};
}

// The app's picture beside the program, as the build lays it out; none when it is not there.
std::string icon_uri() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const std::filesystem::path icon = exe.parent_path() / "assets" / "icons" / "app_icon.svg";
  return std::filesystem::is_regular_file(icon, ec) ? "file://" + icon.string() : std::string();
}

// libdbus insists on valid UTF-8 and aborts the process on anything else.
bool valid_utf8(std::string_view text) {
  // The C string ends at the first NUL, so libdbus would check only the "a" of "a\0b"; the second
  // test covers the whole view and refuses it.
  return dbus_validate_utf8(std::string(text).c_str(), nullptr) != 0 &&
         text.find('\0') == std::string_view::npos;
}

}  // namespace

bool send_notification(std::string_view title, std::string_view body) {
  if (!valid_utf8(title) || !valid_utf8(body)) return false;
  const std::string address = session_address();
  if (address.empty()) return false;
  DBusError error;
  dbus_error_init(&error);
  // A private connection is shared with no other user of libdbus in the process, so it may be
  // closed below.
  DBusConnection* bus = dbus_connection_open_private(address.c_str(), &error);
  if (bus == nullptr) {
    dbus_error_free(&error);
    return false;
  }
  // With this on, libdbus would end the whole process when the bus goes away.
  dbus_connection_set_exit_on_disconnect(bus, FALSE);
  bool shown = false;
  // The bus takes no other call from a connection before it has registered.
  if (dbus_bus_register(bus, &error) != 0) {
    DBusMessage* call = dbus_message_new_method_call(kService, kObject, kService, "Notify");
    // libdbus takes the address of each value, for text the address of a char pointer, so these
    // named copies must live until the arguments are appended.
    const std::string title_text(title);
    const std::string body_text(body);
    const std::string icon = icon_uri();
    const char* app = kAppName;
    const char* icon_text = icon.c_str();
    const char* summary = title_text.c_str();
    const char* details = body_text.c_str();
    const dbus_uint32_t replaces = 0;
    const dbus_int32_t expires = kServerDefaultTimeout;
    DBusMessageIter args;
    DBusMessageIter actions;
    DBusMessageIter hints;
    if (call != nullptr) dbus_message_iter_init_append(call, &args);
    // The order is fixed by the signature of Notify, "susssasa{sv}i". Actions and hints are empty,
    // yet their containers must still be written. The chain stops at the first append that fails,
    // and the call is then not sent.
    const bool built = call != nullptr &&
                       dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app) &&
                       dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
                       dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon_text) &&
                       dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary) &&
                       dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &details) &&
                       dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
                       dbus_message_iter_close_container(&args, &actions) &&
                       dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
                       dbus_message_iter_close_container(&args, &hints) &&
                       dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expires);
    if (built) {
      // A bus without the service answers at once with an error; no service is started for it.
      dbus_message_set_auto_start(call, FALSE);
      DBusMessage* reply =
          dbus_connection_send_with_reply_and_block(bus, call, kReplyTimeoutMs, &error);
      // An error reply or a timeout comes back as null with `error` set, so `shown` stays false.
      if (reply != nullptr) {
        shown = dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
        dbus_message_unref(reply);
      }
    }
    if (call != nullptr) dbus_message_unref(call);
  }
  dbus_error_free(&error);
  // A private connection has to be closed before its last reference is dropped.
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
  return shown;
}

}  // namespace dravelle::desktop
