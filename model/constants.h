#pragma once

#include <QString>

// Encoding of new nodes and the XML namespaces with their prefixes.
extern const QString kEncodingName;
extern const QString kSoapEnvNamespace;
extern const QString kSoapEnvPrefix;
extern const QString kPropsNamespace;
extern const QString kPropsPrefix;
extern const QString kSigEnvNamespace;
extern const QString kSigEnvPrefix;
extern const QString kDsigNamespace;
extern const QString kDsigPrefix;
extern const QString kEdNamespace;
extern const QString kEdPrefix;
