/*
 * Defines the encoding name and the namespace and prefix pairs declared extern in the header, so
 * that every translation unit shares one instance of each string.
 */
#include "model/constants.h"

const QString kEncodingName = QStringLiteral("WINDOWS-1251");
// Each namespace is followed by its prefix; this one is the SOAP 1.2 envelope namespace.
const QString kSoapEnvNamespace = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
const QString kSoapEnvPrefix = QStringLiteral("env");
const QString kPropsNamespace = QStringLiteral("urn:cbr-ru:msg:props:v1.3");
const QString kPropsPrefix = QStringLiteral("props");
const QString kSigEnvNamespace = QStringLiteral("urn:cbr-ru:dsig:env:v1.1");
const QString kSigEnvPrefix = QStringLiteral("sen");
const QString kDsigNamespace = QStringLiteral("urn:cbr-ru:dsig:v1.1");
const QString kDsigPrefix = QStringLiteral("dsig");
const QString kEdNamespace = QStringLiteral("urn:cbr-ru:ed:v2.0");
const QString kEdPrefix = QStringLiteral("ed");
