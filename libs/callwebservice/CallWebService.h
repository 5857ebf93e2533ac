/* The web-service call library CallWebService.so: sends one request text to a web
 * service and leaves the service's answer in a file.
 *
 * Protocol. The request is sent as the body of an HTTP POST (Content-Type
 * "text/xml; charset=UTF-8") to the endpoint with the method name appended as the
 * last path segment: endpoint "http://host/portal/services/PORTAL" and method
 * "PORTAL.getAllUser" post to "http://host/portal/services/PORTAL/PORTAL.getAllUser".
 * The answer is the response body, byte for byte. A SOAP envelope was not chosen:
 * the request and the answer already are complete XML documents, and wrapping them
 * would only add a second layer of escaping and unwrapping on both sides, with
 * nothing the caller reads in it.
 *
 * Limits. Only http and https are spoken, redirects are not followed, TLS
 * certificates and host names are always checked against the system's trusted
 * authorities. The connection must be made within the connect timeout and the whole
 * exchange must end within the total timeout; an answer larger than the size limit
 * is refused. The defaults (5 s, 30 s, 8 MiB) can be changed through the environment
 * variables KV_WEBSERVICE_CONNECT_MS, KV_WEBSERVICE_TIMEOUT_MS and
 * KV_WEBSERVICE_MAX_BYTES (positive decimal numbers).
 *
 * Result file. Written whole or not at all: the answer goes into a temporary file
 * beside it, which is then renamed over the result file.
 *
 * All texts are NUL-terminated UTF-8. The entries are thread-safe.
 */
#ifndef CALLWEBSERVICE_H
#define CALLWEBSERVICE_H

#ifdef __cplusplus
extern "C" {
#endif

/* Posts `request` to `endpoint`/`method` and writes the answer into `resultFile`.
 * 0 on success. Otherwise non-zero, the result file is not created or changed, and
 * CallWebServiceError() says why. A response status other than 2xx is a failure. */
typedef int (*CallWebServiceFxProc)(const char* endpoint, const char* method,
                                    const char* request, const char* resultFile);
int CallWebServiceFx(const char* endpoint, const char* method, const char* request,
                     const char* resultFile);

/* Why the last failed call of this thread failed; "" after a success. */
typedef const char* (*CallWebServiceErrorProc)(void);
const char* CallWebServiceError(void);

#ifdef __cplusplus
}
#endif

#endif
