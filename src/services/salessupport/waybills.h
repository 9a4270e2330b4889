// Express waybills (jxc_kdd) and the express companies (jxc_kdgs) whose
// forms they are printed on. One waybill is one row; at most one is made
// for a sales document (gl_djh): saving a new waybill for a document that
// has one changes that one. Each company prints on its own template,
// "kd" + its code + ".fr3" in the report folder, named only from a code of
// digits.
#pragma once

#include "services/core/outcome.h"
#include "services/salessupport/statement.h"

#include <QString>

namespace waybills {

// One waybill as the dialog holds it (texts as typed; weight and freight
// as typed, read as numbers by the save).
struct Waybill {
    QString number;    // kd_dh
    QString company;   // kg_sn
    QString date;      // kd_rq "yyyy-MM-dd"
    QString weight;    // kd_zl
    QString freight;   // kd_je
    QString sender, origin, senderCompany, senderAddress, senderPhone, senderMobile, senderZip;
    QString receiver, destination, receiverCompany, receiverAddress, receiverPhone, receiverMobile, receiverZip;
    QString note;
    QString document;  // gl_djh: the sales document it was made for ("" none)
};

// The checks of a save, in order, each titled "系统提示": the six required
// fields ("寄件人必须填写！" ... "收件人联系电话必须填写！"), then a weight or
// freight that is no number or below 0. Done when all pass.
Outcome CheckWaybill(const Waybill& w);

// Saves a waybill in one write transaction: `id` 0 adds one (or, for a
// document that has a waybill already, changes that one), otherwise
// changes the row of that id. Every text is stored trimmed and cleaned as
// a name; a_name is the operator. *savedId: the row this save wrote.
Outcome SaveWaybill(const Waybill& w, qint64 id, qint64* savedId = nullptr);
Outcome DeleteWaybill(qint64 id);

// The stored waybill of that id; false when there is none.
bool ReadWaybill(qint64 id, Waybill* out);
// The id of the waybill made for the document (0 when none).
qint64 WaybillOfDocument(const QString& docNo);
// A new waybill's receiver proposed from the sale of that number and its
// customer: freight the sale's ls_yf, receiver the contact, destination the
// region, receiver's company the customer's name, address, phone and mobile
// the customer's telephone. False (nothing filled) when no sale has it.
bool ProposeFromSale(const QString& docNo, Waybill* w);

// What the waybill list is searched by: dates from .. to ("yyyy-MM-dd"), a
// keyword (the waybill's number, receiver, sender, both phones and both
// addresses; not the sales document), a company ("" every one).
struct Criteria {
    QString from;
    QString to;
    QString key;
    QString company;
};
// Every column of the waybills with their company's name (empty when the
// company was deleted: its waybills stay listed), newest first.
salessupport::Statement WaybillList(const Criteria& c);
// Per company and receiver's company: kg_sn, kg_name, kd_dwmc2, the count
// djsl and the freight yfje, by company code.
salessupport::Statement WaybillSummary(const Criteria& c);
// The waybill of that id with its company's name, as its template reads it.
salessupport::Statement WaybillToPrint(qint64 id);
// The up to 100 latest distinct receivers (name, destination, company,
// address, phone, mobile, postcode), by name descending.
salessupport::Statement RecentReceivers();

// The template file's name of a company ("kd1024.fr3"); "" for a code that
// is not all digits.
QString TemplateFileOf(const QString& companyCode);

}  // namespace waybills
