#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class ACDial;
class ApplicationServices;

// The application's master code lists, one per list of the catalogue, built
// in catalogue order: the multi-choice lists first, then the single-choice
// ones. Records copy them; the find window reads the classification list.
//
// The collection owns its lists through shared pointers: a list lives as long
// as the collection or anyone else still holding it.
class CDials : public QObject {
    Q_OBJECT

public:
    enum BuildStateValue : qint32 { NotBuilt = 0, Building = 1, Built = -1 };

    using List = std::shared_ptr<ACDial>;
    using const_iterator = std::vector<List>::const_iterator;

    explicit CDials(QObject* parent = nullptr);
    ~CDials() override;

    // Builds every list again; false when one of them cannot be built (the
    // lists before it stay). Without an application the one given before is
    // used. A catalogue count that is no number throws std::invalid_argument.
    bool Init(ApplicationServices* application);

    qint32 Count() const { return static_cast<qint32>(lists_.size()); }
    // The list of that name (without regard to case) or at that position from
    // 1. A name or position the collection does not hold throws
    // std::out_of_range: asking for a list that is not there is a mistake of
    // the caller, not a state to go on from.
    List Item(const QString& name) const;
    List Item(qint32 position) const;

    // Positional order, for range-for.
    const_iterator begin() const { return lists_.begin(); }
    const_iterator end() const { return lists_.end(); }

    // Removes the stored choices of a record from every list; true when at
    // least one list did.
    bool Remove(qint32 ID);

    qint32 BuildState() const { return buildState_; }
    ApplicationServices* Application() const { return application_; }

signals:
    // false when a build starts, true when it has finished.
    void ChangeInit(bool& NewInit);

private:
    static qint32 CatalogueCount(qint32 entry);
    void Add(List list);

    qint32 buildState_ = NotBuilt;
    qint32 multiChoiceCount_ = 0;
    qint32 singleChoiceCount_ = 0;
    ApplicationServices* application_ = nullptr;
    std::vector<List> lists_;
    QHash<QString, qsizetype> positions_;
};
