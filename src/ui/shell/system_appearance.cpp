/*
 * Follows the desktop's light or dark preference through the settings portal on the session bus.
 * The constructor connects, reads the current value once and subscribes to changes. Later changes
 * wait in a private main context until poll() runs it, so dark_ is updated on the thread that
 * calls poll(). Without a bus address the watcher stays inert.
 */
#include "ui/shell/system_appearance.h"

#include <gio/gio.h>

#include <cstdlib>
#include <cstring>

namespace ui::system_appearance {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";
// Limits how long the constructor can block on the portal's answer.
constexpr int kCallTimeoutMs = 500;

// The uint32 inside a value that the portal may wrap in one or two variants.
std::optional<std::uint32_t> scheme_of(GVariant* value) {
  // Takes a reference of its own, so the loop can release each layer as it unwraps while the
  // caller's reference stays untouched.
  GVariant* v = g_variant_ref(value);
  while (v && g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(v);
    g_variant_unref(v);
    v = inner;
  }
  std::optional<std::uint32_t> out;
  if (v && g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32)) out = g_variant_get_uint32(v);
  if (v) g_variant_unref(v);
  return out;
}

}  // namespace

// Values other than 1 and 2, 0 included, express no preference and give an empty result.
std::optional<bool> dark_from_color_scheme(std::uint32_t value) {
  if (value == 1) return true;
  if (value == 2) return false;
  return std::nullopt;
}

// What the connection needs for its lifetime. dark points into the owning Watcher, so that Watcher
// must stay at the same address while the subscription exists.
struct Watcher::Bus {
  GMainContext* context = nullptr;
  GDBusConnection* connection = nullptr;
  guint subscription = 0;
  std::optional<bool>* dark = nullptr;

  static void on_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* params,
                         gpointer self) {
    auto* bus = static_cast<Bus*>(self);
    const gchar* ns = nullptr;
    const gchar* key = nullptr;
    GVariant* value = nullptr;
    // g_variant_get requires the value to match its format string, so a signal of another shape is
    // dropped first.
    if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(ssv)"))) return;
    // The "&s" strings are borrowed from params and must not be freed; "v" yields a new reference,
    // released below.
    g_variant_get(params, "(&s&sv)", &ns, &key, &value);
    // The subscription doesn't filter by setting, so changes to other settings arrive here too.
    if (std::strcmp(ns, kNamespace) == 0 && std::strcmp(key, kKey) == 0) {
      const std::optional<std::uint32_t> scheme = scheme_of(value);
      *bus->dark = scheme ? dark_from_color_scheme(*scheme) : std::nullopt;
    }
    g_variant_unref(value);
  }
};

Watcher::Watcher() {
  // Only an existing session bus: no bus is started on our behalf.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr || address[0] == '\0') return;
  auto bus = std::make_unique<Bus>();
  bus->dark = &dark_;
  bus->context = g_main_context_new();
  // GDBus delivers signals to the context that is the thread default at the time of subscribing,
  // so this stays pushed until the subscription is made. Otherwise poll() would never see the
  // changes.
  g_main_context_push_thread_default(bus->context);
  GError* error = nullptr;
  bus->connection = g_dbus_connection_new_for_address_sync(
      address, static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (bus->connection) {
    GVariant* reply = g_dbus_connection_call_sync(bus->connection, kPortal, kPath, kSettings, "Read",
                                                  g_variant_new("(ss)", kNamespace, kKey), G_VARIANT_TYPE("(v)"),
                                                  G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr);
    // A failed or timed-out read gives a null reply and leaves dark_ as it was; the subscription
    // is made either way.
    if (reply) {
      GVariant* value = g_variant_get_child_value(reply, 0);
      if (const std::optional<std::uint32_t> scheme = scheme_of(value)) dark_ = dark_from_color_scheme(*scheme);
      g_variant_unref(value);
      g_variant_unref(reply);
    }
    bus->subscription = g_dbus_connection_signal_subscribe(bus->connection, kPortal, kSettings, "SettingChanged",
                                                           kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &Bus::on_changed,
                                                           bus.get(), nullptr);
  } else if (error) {
    g_error_free(error);
  }
  g_main_context_pop_thread_default(bus->context);
  // Moving the unique_ptr keeps the Bus at its address, so the pointer given to the subscription
  // remains valid.
  bus_ = std::move(bus);
}

Watcher::~Watcher() {
  if (!bus_) return;
  if (bus_->connection) {
    // The subscription goes before the connection it belongs to, and 0 means none was made.
    if (bus_->subscription) g_dbus_connection_signal_unsubscribe(bus_->connection, bus_->subscription);
    g_dbus_connection_close_sync(bus_->connection, nullptr, nullptr);
    g_object_unref(bus_->connection);
  }
  // Runs what is still queued while the Bus and dark_ exist, before the context is released.
  while (g_main_context_iteration(bus_->context, FALSE)) {
  }
  g_main_context_unref(bus_->context);
}

void Watcher::poll() {
  if (!bus_) return;
  // FALSE keeps each step from blocking: the loop handles what is ready and ends when nothing is
  // left.
  while (g_main_context_iteration(bus_->context, FALSE)) {
  }
}

}  // namespace ui::system_appearance
