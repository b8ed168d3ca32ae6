/*
 * Builds and serves the application's master code lists: Init reads how many multi- and
 * single-choice lists the catalogue holds, then makes and initialises each kind in turn. Add
 * records each list in both the positional vector and a case-folded name index. Item looks a list
 * up by name or 1-based position, and Remove hands a record's ID to every list.
 */
#include "codelists/CDials.h"

#include "base/StringTable.h"
#include "codelists/CDialCheck.h"
#include "codelists/CDialOption.h"

#include <stdexcept>

namespace {

// Catalogue entries holding the numbers of multi- and single-choice lists.
constexpr qint32 MultiChoiceCountEntry = 10000;
constexpr qint32 SingleChoiceCountEntry = 20000;

} // namespace

CDials::CDials(QObject* parent) : QObject(parent) {}

CDials::~CDials() = default;

// Reads a catalogue entry as a whole number, ignoring surrounding spaces: " 3 " gives 3. Text that
// is no number throws instead of giving a count.
qint32 CDials::CatalogueCount(qint32 entry) {
    bool ok = false;
    const qint32 count = StringTable::Load(entry).trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument("code-list catalogue entry " + std::to_string(entry) +
                                    " is not a number");
    return count;
}

bool CDials::Init(ApplicationServices* application) {
    if (application)
        application_ = application;
    else if (!application_)
        return false;
    // The counts are read before the old lists are cleared and before any signal, so a count that
    // throws leaves the previous lists in place.
    multiChoiceCount_ = CatalogueCount(MultiChoiceCountEntry);
    singleChoiceCount_ = CatalogueCount(SingleChoiceCountEntry);

    bool newInit = false;
    emit ChangeInit(newInit);
    buildState_ = Building;
    lists_.clear();
    positions_.clear();

    // A list that fails returns at once, leaving the state Building with no finishing signal.
    for (qint32 i = 1; i <= multiChoiceCount_; ++i) {
        auto list = std::make_shared<CDialCheck>();
        if (!list->Init(application_, i))
            return false;
        Add(std::move(list));
    }
    for (qint32 j = 1; j <= singleChoiceCount_; ++j) {
        auto list = std::make_shared<CDialOption>();
        if (!list->Init(application_, j))
            return false;
        Add(std::move(list));
    }

    buildState_ = Built;
    newInit = true;
    emit ChangeInit(newInit);
    return true;
}

void CDials::Add(List list) {
    // The position is the list's index before the push. A later list with the same case-folded
    // name replaces the earlier one in the index, so a lookup by name reaches the later list.
    positions_.insert(list->Name().toCaseFolded(), static_cast<qsizetype>(lists_.size()));
    lists_.push_back(std::move(list));
}

CDials::List CDials::Item(const QString& name) const {
    const auto found = positions_.constFind(name.toCaseFolded());
    if (found == positions_.cend())
        throw std::out_of_range("no code list named " + name.toStdString());
    return lists_.at(static_cast<std::size_t>(found.value()));
}

CDials::List CDials::Item(qint32 position) const {
    if (position < 1 || position > Count())
        throw std::out_of_range("no code list at position " + std::to_string(position));
    return lists_.at(static_cast<std::size_t>(position - 1));
}

bool CDials::Remove(qint32 ID) {
    bool removed = false;
    for (const List& list : lists_) {
        // Each list gets its own copy of the ID, since Remove may change it. The call stands
        // before || so that every list is asked, even after one has succeeded.
        qint32 id = ID;
        removed = list->Remove(id) || removed;
    }
    return removed;
}
