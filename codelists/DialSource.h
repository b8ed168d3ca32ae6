#pragma once

#include <memory>

class ApplicationServices;
class CSetting;
class CSysDatabase;
class Connection;
class DialItems;
class QString;

// What a code-list object draws on, whatever its kind: the application with its
// settings and system database, the list's connection and its items. A master
// loads them; its copies share the connection and the items with it.
class DialSource {
public:
    void TakeApplication(ApplicationServices* application);
    ApplicationServices* Application() const { return application_; }
    CSetting* Setting() const { return setting_; }

    // Both the settings and the system database are ready, so the catalogue can be read.
    bool CatalogueReady() const;

    // Opens a connection of its own and reads the items of the item query.
    // Throws DbError when the catalogue cannot be read.
    void Load(const QString& sourceSQL);
    // Takes the master's application, connection and items.
    void ShareFrom(const DialSource& master);
    // Drops the items and the connection. A master that is built again opens a
    // connection of its own; copies made before keep the old one alive.
    void Release();

    const std::shared_ptr<Connection>& SharedConnection() const { return connection_; }
    const std::shared_ptr<const DialItems>& Items() const { return items_; }

private:
    ApplicationServices* application_ = nullptr;
    CSetting* setting_ = nullptr;
    CSysDatabase* sysDatabase_ = nullptr;
    std::shared_ptr<Connection> connection_;
    std::shared_ptr<const DialItems> items_;
};
