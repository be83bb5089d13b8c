#include "Platform/Linux/GSettingsSwitch.h"

#include "Core/Util/SharedLibrary.h"

#include <gio/gio.h>

#include <optional>

namespace qelvane {

// The functions used here, by their GLib names less the "g_" prefix. GLib's and GObject's are found through
// GIO, which links them.
struct GSettingsSwitch::Gio {
    decltype(&::g_settings_schema_source_get_default) settings_schema_source_get_default;
    decltype(&::g_settings_schema_source_lookup) settings_schema_source_lookup;
    decltype(&::g_settings_schema_has_key) settings_schema_has_key;
    decltype(&::g_settings_schema_get_key) settings_schema_get_key;
    decltype(&::g_settings_schema_key_get_value_type) settings_schema_key_get_value_type;
    decltype(&::g_settings_schema_key_unref) settings_schema_key_unref;
    decltype(&::g_settings_schema_unref) settings_schema_unref;
    decltype(&::g_settings_new_full) settings_new_full;
    decltype(&::g_settings_get_boolean) settings_get_boolean;
    decltype(&::g_variant_type_equal) variant_type_equal;
    decltype(&::g_signal_connect_data) signal_connect_data;
    decltype(&::g_signal_handler_disconnect) signal_handler_disconnect;
    decltype(&::g_object_unref) object_unref;

    static const Gio* load()
    {
        static const std::optional<Gio> gio = []() -> std::optional<Gio> {
            const SharedLibrary* library = SharedLibrary::open("libgio-2.0.so.0");
            if (!library)
                return std::nullopt;
            Gio g{};
            const bool bound = library->bind(g.settings_schema_source_get_default,
                                             "g_settings_schema_source_get_default") &&
                library->bind(g.settings_schema_source_lookup, "g_settings_schema_source_lookup") &&
                library->bind(g.settings_schema_has_key, "g_settings_schema_has_key") &&
                library->bind(g.settings_schema_get_key, "g_settings_schema_get_key") &&
                library->bind(g.settings_schema_key_get_value_type, "g_settings_schema_key_get_value_type") &&
                library->bind(g.settings_schema_key_unref, "g_settings_schema_key_unref") &&
                library->bind(g.settings_schema_unref, "g_settings_schema_unref") &&
                library->bind(g.settings_new_full, "g_settings_new_full") &&
                library->bind(g.settings_get_boolean, "g_settings_get_boolean") &&
                library->bind(g.variant_type_equal, "g_variant_type_equal") &&
                library->bind(g.signal_connect_data, "g_signal_connect_data") &&
                library->bind(g.signal_handler_disconnect, "g_signal_handler_disconnect") &&
                library->bind(g.object_unref, "g_object_unref");
            return bound ? std::optional<Gio>(g) : std::nullopt;
        }();
        return gio ? &*gio : nullptr;
    }
};

std::unique_ptr<GSettingsSwitch> GSettingsSwitch::open(const std::string& schema, const std::string& key)
{
    const Gio* gio = Gio::load();
    if (!gio)
        return nullptr;
    // Looked up first: GSettings ends the process when asked for a schema or a key that is not installed.
    GSettingsSchemaSource* source = gio->settings_schema_source_get_default();
    GSettingsSchema* found = source ? gio->settings_schema_source_lookup(source, schema.c_str(), TRUE) : nullptr;
    if (!found)
        return nullptr;
    bool boolean = false;
    if (gio->settings_schema_has_key(found, key.c_str())) {
        GSettingsSchemaKey* entry = gio->settings_schema_get_key(found, key.c_str());
        boolean = gio->variant_type_equal(gio->settings_schema_key_get_value_type(entry), G_VARIANT_TYPE_BOOLEAN);
        gio->settings_schema_key_unref(entry);
    }
    GSettings* settings = boolean ? gio->settings_new_full(found, nullptr, nullptr) : nullptr;
    gio->settings_schema_unref(found);
    if (!settings)
        return nullptr;
    return std::unique_ptr<GSettingsSwitch>(new GSettingsSwitch(*gio, settings, key));
}

GSettingsSwitch::GSettingsSwitch(const Gio& gio, void* settings, std::string key)
    : m_gio(gio), m_settings(settings), m_key(std::move(key))
{}

GSettingsSwitch::~GSettingsSwitch()
{
    if (m_handler)
        m_gio.signal_handler_disconnect(m_settings, m_handler);
    m_gio.object_unref(m_settings);
}

bool GSettingsSwitch::isOn() { return m_gio.settings_get_boolean(static_cast<GSettings*>(m_settings), m_key.c_str()); }

void GSettingsSwitch::watch(std::function<void()> changed)
{
    m_changed = std::move(changed);
    if (m_handler || !m_changed)
        return;
    // GSettings sends the notice only for keys read since it was made, or watched by name as here.
    const std::string signal = "changed::" + m_key;
    m_handler = m_gio.signal_connect_data(m_settings, signal.c_str(), reinterpret_cast<GCallback>(&keyChanged), this,
                                          nullptr, GConnectFlags(0));
}

void GSettingsSwitch::keyChanged(void*, const char*, void* self)
{
    auto* watched = static_cast<GSettingsSwitch*>(self);
    if (watched->m_changed)
        watched->m_changed();
}

} // namespace qelvane
