// The clinic's two small lists on the lookup-list base: the parameters
// TF_Mzcs ("门诊参数管理", one kind of jxc_mzcs at a time: disease types,
// disease names, symptoms, usages, frequencies) with its entry dialog
// TF_Mzcs_Sele, and the advice phrases TF_Mzyz ("医嘱管理", jxc_mzyz, kept by
// id without codes) with TF_Mzyz_Sele. Each hands the chosen name back; the
// opener refills its own box (FillLookupBox with the kind) or appends the
// phrase to its advice.
#pragma once

#include "forms/lookuplist.h"

namespace clinic_ui {
// The kinds of the clinic parameters (mz_flag).
inline const QString kDiseaseType = QStringLiteral("jblx");
inline const QString kDiseaseName = QStringLiteral("jtbm");
inline const QString kSymptom = QStringLiteral("jtbz");
inline const QString kUsage = QStringLiteral("mzyf");
inline const QString kFrequency = QStringLiteral("mzpc");
}  // namespace clinic_ui

class TF_Mzcs : public LookupListForm {
    Q_OBJECT
public:
    explicit TF_Mzcs(QWidget* parent = nullptr);
    // Opens the list of one kind; the name chosen with "确定" ("" for "确定"
    // on an empty list), nothing when it was left otherwise.
    std::optional<QString> chooseOfKind(const QString& kind);
};

class TF_Mzcs_Sele : public LookupAddForm {
    Q_OBJECT
public:
    explicit TF_Mzcs_Sele(QWidget* parent = nullptr);
};

class TF_Mzyz : public LookupListForm {
    Q_OBJECT
public:
    explicit TF_Mzyz(QWidget* parent = nullptr);
};

class TF_Mzyz_Sele : public LookupAddForm {
    Q_OBJECT
public:
    explicit TF_Mzyz_Sele(QWidget* parent = nullptr);
};

extern TF_Mzcs* F_Mzcs;
extern TF_Mzyz* F_Mzyz;

const LookupSpec& ClinicParameterSpec();
const LookupSpec& AdvicePhraseSpec();

// Refills a box with the parameters of a kind, `select` selected.
void FillClinicParameterBox(QComboBox* box, const QString& kind, const QString& select = {});
// The button beside a parameter box: the list of the box's kind, then the
// box refilled with the name chosen selected (nothing when left otherwise).
void ChooseClinicParameter(QComboBox* box, const QString& kind);
