/*
 * Holds and fills what a list draws on. TakeApplication caches the settings and system database,
 * Load builds fresh items on a new connection, ShareFrom copies a master's shared pointers, and
 * Release drops them.
 */
#include "codelists/DialSource.h"

#include "base/ApplicationServices.h"
#include "codelists/DialItems.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "sysdb/CSetting.h"
#include "sysdb/CSysDatabase.h"

void DialSource::TakeApplication(ApplicationServices* application) {
    application_ = application;
    // A null application clears all three pointers, so CatalogueReady then fails.
    setting_ = application ? application->Setting() : nullptr;
    sysDatabase_ = application ? application->SysDatabase() : nullptr;
}

bool DialSource::CatalogueReady() const {
    return setting_ && sysDatabase_ && setting_->Status() == CSetting::Valid &&
           sysDatabase_->Status() == CSysDatabase::Ready;
}

void DialSource::Load(const QString& sourceSQL) {
    auto connection = std::make_shared<Connection>(Connection::SessionUse::Shared);
    connection->Open(setting_->ConnectionString());
    Recordset source;
    source.Open(sourceSQL, connection.get(), adOpenForwardOnly, adLockReadOnly);
    items_ = DialItems::Read(source);
    source.Close();
    // The connection is stored only after the items were read, so a throw in Open or Read leaves
    // the previous connection and items in place.
    connection_ = std::move(connection);
}

void DialSource::ShareFrom(const DialSource& master) {
    std::shared_ptr<Connection> connection = master.connection_;
    std::shared_ptr<const DialItems> items = master.items_;
    TakeApplication(master.application_);
    connection_ = std::move(connection);
    items_ = std::move(items);
}

void DialSource::Release() {
    items_.reset();
    connection_.reset();
}
