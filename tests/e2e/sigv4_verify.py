"""Checks recorded requests' signatures with botocore, a verifier we did not
write. Needs Debian's /usr/bin/python3, which has python3-botocore."""

import hmac
import re
from urllib.parse import parse_qsl

from botocore.auth import SigV4Auth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials

SERVICE = "vxo"
_AUTHORIZATION = re.compile(
    r"AWS4-HMAC-SHA256 Credential=(?P<key>[^/]+)/(?P<date>\d{8})/"
    r"(?P<region>[^/]+)/(?P<service>[^/]+)/aws4_request, "
    r"SignedHeaders=(?P<signed>[^,]+), Signature=(?P<signature>[0-9a-f]{64})$")


def _header(headers, name):
    values = [h["value"] for h in headers if h["name"].lower() == name]
    return values[0] if values else None


def signature_problem(recorded, access_key_id, secret, region):
    """Returns why `recorded` (one line of the emulator's --record file) is
    not signed by the key for `region` and service "vxo", or None."""
    headers = recorded["headers"]
    authorization = _header(headers, "authorization")
    if authorization is None:
        return "no Authorization header"
    match = _AUTHORIZATION.match(authorization)
    if not match:
        return f"malformed Authorization header: {authorization!r}"
    scope = (match["key"], match["region"], match["service"])
    if scope != (access_key_id, region, SERVICE):
        return f"credential scope {scope} is not {(access_key_id, region)}"
    amz_date = _header(headers, "x-amz-date")
    if amz_date is None or amz_date[:8] != match["date"]:
        return f"X-Amz-Date {amz_date!r} does not match the scope date"

    signed = match["signed"].split(";")
    to_sign = {}
    for name in signed:
        value = _header(headers, name)
        if value is None:
            return f"signed header {name} was not sent"
        to_sign[name] = value
    for required in ("host", "x-amz-date"):
        if required not in signed:
            return f"{required} is not signed"

    path, _, query = recorded["target"].partition("?")
    # Parameters are passed decoded, so botocore encodes them strictly
    # ("+" in the query is a blank and signs as %20).
    request = AWSRequest(method=recorded["method"],
                         url=f"http://{to_sign['host']}{path}",
                         data=recorded["body"].encode("utf-8"),
                         params=parse_qsl(query, keep_blank_values=True),
                         headers=to_sign)
    request.context["timestamp"] = amz_date
    signer = SigV4Auth(Credentials(access_key_id, secret), SERVICE, region)
    canonical = signer.canonical_request(request)
    expected = signer.signature(signer.string_to_sign(request, canonical),
                                request)
    if not hmac.compare_digest(expected, match["signature"]):
        return "signature does not match; canonical request:\n" + canonical
    return None
