/*
 * Copies a menu item and, by recursion, its sub-items. Fields are assigned by hand, so a new field
 * must be added here too.
 */
#include "quote/panels/records/EKivSegDict.h"

EKivSegDict EKivSegDict::deepcopy() const {
    EKivSegDict copy;
    copy.name = name;
    copy.ntypeid = ntypeid;
    copy.html = html;
    copy.blockid = blockid;
    copy.boemaction = boemaction;
    copy.stroemaction = stroemaction;
    copy.bcfgflag = bcfgflag;
    copy.bsecflag = bsecflag;
    copy.nsecindex = nsecindex;
    copy.ncustomvalue = ncustomvalue;
    // An empty list is copied as none, matching the record's rule.
    if (psegarr && !psegarr->empty()) {
        copy.psegarr.emplace();
        copy.psegarr->reserve(psegarr->size() + 1);
        for (const EKivSegDict& item : *psegarr) copy.psegarr->push_back(item.deepcopy());
    }
    return copy;
}
